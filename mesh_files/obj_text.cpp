/*
 * Reads floats and indices out of the words of an OBJ line, and quotes a word that could not be
 * read for the error line.
 */
#include "mesh_files/obj_text.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>

#include "mesh_files/number_text.h"

namespace obj_read {

bool ReadNumber(const char* begin, const char* end, float& value, const char*& token_end) {
  const char* at = begin;
  if (at < end && (*at == '+' || *at == '-')) ++at;
  // fast_float would also take inf and nan; it takes no '+'.
  bool ok = at < end && (IsDigit(*at) || *at == '.');
  if (ok) {
    const char* start = *begin == '+' ? begin + 1 : begin;
    const fast_float::from_chars_result read = fast_float::from_chars(start, end, value);
    // A number has to fill its word and fit a float: 1.5x fails here because of the x, and 1e999
    // because it is out of range.
    ok = read.ec == std::errc() && (read.ptr == end || IsSpace(*read.ptr)) && std::isfinite(value);
    at = std::max(at, read.ptr);
  }
  while (!ok && at < end && !IsSpace(*at)) ++at;
  token_end = at;
  return ok;
}

std::string Quoted(Span token) {
  if (token.size() <= kQuoteMost) return "'" + token.text() + "'";
  // The byte at cut is the first one left out. If it continues a character, cut moves back to
  // where that character starts: a two-byte letter at bytes 59 and 60 gives 59.
  size_t cut = kQuoteMost;
  while (cut > 0 && (static_cast<unsigned char>(token.begin[cut]) & 0xC0) == 0x80) --cut;
  return "'" + std::string(token.begin, cut) + "...' (" + std::to_string(token.size()) + " bytes)";
}

bool ReadIndex(Span text, int32_t& value) {
  const char* at = text.begin;
  bool negative = false;
  if (at < text.end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  // At most ten digits reach the loop, and 9999999999 fits an int64, so the sum cannot overflow;
  // longer words, leading zeros included, go to ParseWholeInt.
  if (at == text.end || text.end - at > 10)
    return ParseWholeInt(text.begin, text.end, value) && value != 0;
  int64_t number = 0;
  for (; at < text.end; ++at) {
    if (!IsDigit(*at)) return false;
    number = number * 10 + (*at - '0');
  }
  if (negative) number = -number;
  if (number == 0 || number > INT32_MAX || number < INT32_MIN) return false;
  value = static_cast<int32_t>(number);
  return true;
}

}  // namespace obj_read
