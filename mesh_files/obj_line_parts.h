// The parts an OBJ text's lines are made of: a piece's buffer, and the texts of numbers made
// once and copied.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mesh_files/float_text.h"

// The longest line but names: a face of standin::kMaxFaceCorners fits.
constexpr size_t kLineRoom = 16384;

// One piece of the text, written at the start of a reused buffer that grows as lines need.
class PieceOut {
 public:
  explicit PieceOut(std::vector<char>& buffer) : buffer_(buffer) {}

  // Room for one line of numbers.
  char* Line() {
    if (buffer_.size() - used_ < kLineRoom) Grow(kLineRoom);
    return buffer_.data() + used_;
  }
  void Done(char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }

  void Text(const std::string& text) {
    if (buffer_.size() - used_ < text.size()) Grow(text.size());
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  size_t size() const { return used_; }

 private:
  // By half, as a piece's size is about the same each time the buffer is reused.
  void Grow(size_t room) {
    buffer_.resize(std::max(buffer_.size() + buffer_.size() / 2, used_ + room));
  }

  std::vector<char>& buffer_;
  size_t used_ = 0;
};

// Four significant digits bring every byte back through round(c * 255).
struct ChannelTexts {
  char text[256][16];  // "0.007843" and the like
  uint8_t length[256];
  ChannelTexts();
};

const ChannelTexts& Channels();

// The decimal texts of base .. base + count - 1, each made once: a face line copies eight bytes
// per index instead of dividing by ten again for every corner that names it.
class IndexTexts {
 public:
  IndexTexts(int64_t base, size_t count, int threads);
  // index counts from 0; its text is base + index. Writes eight bytes whatever the length.
  char* Put(char* at, int64_t index) const {
    if (static_cast<uint64_t>(index) >= count_) return Integer(at, base_ + index);
    std::memcpy(at, &texts_[index], 8);
    return at + lengths_[index];
  }

 private:
  static char* Integer(char* at, int64_t value);

  int64_t base_;
  size_t count_ = 0;
  std::unique_ptr<uint64_t[]> texts_;  // every entry written before it is read
  std::unique_ptr<uint8_t[]> lengths_;
};

// FloatTextTo with the last value's text kept: a grid's rows repeat one coordinate.
class FloatTexts {
 public:
  char* Put(float value, char* at) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    if (bits != bits_ || length_ == 0) {
      bits_ = bits;
      length_ = static_cast<size_t>(FloatTextTo(value, text_) - text_);
    }
    std::memcpy(at, text_, kFloatTextRoom);
    return at + length_;
  }

 private:
  uint32_t bits_ = 0;
  size_t length_ = 0;
  char text_[kFloatTextRoom];
};
