// ByteReader: takes values off the front of a fuzz input; once the input runs out every read
// gives 0, so any input decodes.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace fuzz {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  // Little-endian, so that the seed writer and every build agree.
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(Byte()) << (8 * i);
    return value;
  }

  int32_t Int() { return static_cast<int32_t>(Word()); }

  float Float() {
    const uint32_t bits = Word();
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
  }

  // 0..count-1; count must be 1..256.
  int Below(int count) { return Byte() % count; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace fuzz
