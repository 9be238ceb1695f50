// The words of an OBJ line: spans of its bytes, white space, numbers and indices, and how an
// error line quotes a bad word.
#pragma once

#include <float.h>
#include <stddef.h>
#include <stdint.h>

#include <cstring>
#include <string>

namespace obj_read {

constexpr size_t kQuoteMost = 60;  // bytes of a bad token an error line repeats

inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

struct Span {
  const char* begin;
  const char* end;
  bool empty() const { return begin == end; }
  size_t size() const { return static_cast<size_t>(end - begin); }
  std::string text() const { return std::string(begin, end); }
  bool Is(const char* word) const {
    const size_t n = std::strlen(word);
    return size() == n && std::memcmp(begin, word, n) == 0;
  }
};

// The number grammar of the files read: [+-] digits [. digits] [e [+-] digits], or a leading
// dot; finite in float. Read to the nearest float, ties to even, so a float written as its
// shortest decimal comes back bit for bit. The number starts at begin and ends at the next white
// space or at end, where token_end is left whether it reads or not.
bool ReadNumber(const char* begin, const char* end, float& value, const char*& token_end);

// [-]digits[.digits] of at most seven significant digits or so (a whole part below 2^24), up to
// the next blank or end: the float nearest to it, as ReadNumber reads it, without its
// generality. Both operands of the division are exact floats, so the one rounding is the
// number's own. false (at anywhere) leaves the number to ReadNumber.
inline bool QuickNumber(const char*& at, const char* end, float& value) {
#if FLT_EVAL_METHOD == 0
  static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const bool negative = at < end && *at == '-';
  if (negative) ++at;
  uint32_t digits = 0;
  const char* start = at;
  for (; at < end && IsDigit(*at); ++at) digits = digits * 10 + static_cast<uint32_t>(*at - '0');
  if (at == start || at - start > 8) return false;
  int decimals = 0;
  if (at < end && *at == '.') {
    const char* point = ++at;
    for (; at < end && IsDigit(*at); ++at) {
      digits = digits * 10 + static_cast<uint32_t>(*at - '0');
      if (digits > (uint32_t{1} << 24)) return false;
    }
    decimals = static_cast<int>(at - point);
    if (decimals == 0 || decimals > 10) return false;
  }
  if (digits > (uint32_t{1} << 24) || (at < end && *at != ' ')) return false;
  const float magnitude = static_cast<float>(digits) / kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
#else
  (void)at;
  (void)end;
  (void)value;
  return false;
#endif
}

// A token as an error line quotes it: whole up to kQuoteMost bytes, else its start (never cut
// inside a UTF-8 sequence) and its length.
std::string Quoted(Span token);

// A nonzero int32 written as [+-]digits: what ParseWholeInt takes, without its generality.
bool ReadIndex(Span text, int32_t& value);

}  // namespace obj_read
