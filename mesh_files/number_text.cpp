/*
 * Reads decimal integers strictly: one plus before a digit is stepped over, then from_chars must
 * consume everything left, so "+7" gives 7 and "7x" fails.
 */
#include "mesh_files/number_text.h"

#include <charconv>

const char* SkipPlusSign(const char* at, const char* end) {
  if (end - at < 2 || *at != '+') return at;
  const char next = at[1];
  return (next >= '0' && next <= '9') || next == '.' ? at + 1 : at;
}

bool ParseWholeInt(const char* begin, const char* end, int32_t& value) {
  begin = SkipPlusSign(begin, end);
  const std::from_chars_result read = std::from_chars(begin, end, value);
  return begin != end && read.ec == std::errc() && read.ptr == end;
}
