#include "cli/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

char* FloatTextTo(float value, char* out) {
  if (!std::isfinite(value) || value == 0.0f) {  // a zero also loses its sign
    *out = '0';
    return out + 1;
  }
  char* end = std::to_chars(out, out + kFloatTextRoom, value).ptr;
  // Readers that sum digits in double precision err by a tiny fraction of a float ulp.
  double decimal = 0.0;
  std::from_chars(out, end, decimal);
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
