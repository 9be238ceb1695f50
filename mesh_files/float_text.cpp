#include "mesh_files/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The decimal text as a double: digits times an exact power of ten, rounded once, as from_chars
// would round it; from_chars itself for the rare text this cannot take.
double DecimalValue(const char* begin, const char* end) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* at = begin;
  const bool negative = at < end && *at == '-';
  if (negative) ++at;
  uint64_t digits = 0;
  int exponent = 0, count = 0;
  bool after_point = false;
  for (; at < end && *at != 'e'; ++at) {
    if (*at == '.') {
      after_point = true;
      continue;
    }
    digits = digits * 10 + static_cast<uint64_t>(*at - '0');
    ++count;
    if (after_point) --exponent;
  }
  if (at < end) exponent += std::atoi(at + 1);
  if (count <= 15 && exponent >= -22 && exponent <= 22) {
    const double magnitude = exponent >= 0 ? static_cast<double>(digits) * kPowers[exponent]
                                           : static_cast<double>(digits) / kPowers[-exponent];
    return negative ? -magnitude : magnitude;
  }
  double decimal = 0.0;
  std::from_chars(begin, end, decimal);
  return decimal;
}

}  // namespace

char* FloatTextTo(float value, char* out) {
  if (!std::isfinite(value) || value == 0.0f) {  // a zero also loses its sign
    *out = '0';
    return out + 1;
  }
  char* end = std::to_chars(out, out + kFloatTextRoom, value).ptr;
  // Readers that sum digits in double precision err by a tiny fraction of a float ulp.
  const double decimal = DecimalValue(out, end);
  const double ulp = std::nextafter(std::fabs(value), INFINITY) - std::fabs(value);
  if (std::fabs(decimal - static_cast<double>(value)) <= 0.49 * ulp) return end;
  char text[kFloatTextRoom];
  const int length = std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
  std::memcpy(out, text, static_cast<size_t>(length));
  return out + length;
}

std::string FloatText(float value) {
  char text[kFloatTextRoom];
  return std::string(text, FloatTextTo(value, text));
}
