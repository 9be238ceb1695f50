// A small linear congruential generator for randomised cut tests: the same sequence in every
// build, so a failing case reproduces under Wine as natively.
#pragma once

#include <cstdint>

namespace cut_test {

class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t Next() { return state_ = state_ * 1664525u + 1013904223u; }
  float Uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
  }
  int32_t Below(int32_t n) {
    return static_cast<int32_t>((Next() >> 8) % static_cast<uint32_t>(n));
  }

 private:
  uint32_t state_;
};

}  // namespace cut_test
