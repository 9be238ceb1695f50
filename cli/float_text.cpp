#include "cli/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string FloatText(float value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0.0f) return "0";  // also drops the sign of -0
  char text[48];
  std::to_chars_result shortest = std::to_chars(text, text + sizeof(text) - 1, value);
  *shortest.ptr = '\0';
  // Readers that sum digits in double precision err by a tiny fraction of a float ulp.
  double decimal = std::strtod(text, nullptr);
  double ulp = std::nextafter(std::fabs(value), INFINITY) - std::fabs(value);
  if (std::fabs(decimal - static_cast<double>(value)) <= 0.49 * ulp) return text;
  std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
  return text;
}
