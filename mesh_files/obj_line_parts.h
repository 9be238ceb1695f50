// The parts an OBJ text's lines are made of: a piece's buffer, and the texts of numbers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <charconv>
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

// The decimal text of base + index, an index of a face line. Cheaper on all cores than copying
// it from a table of every index's text made beforehand, which would hold a tenth of the mesh.
inline char* IndexTextTo(char* at, int64_t base, int64_t index) {
  return std::to_chars(at, at + 24, base + index).ptr;
}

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
