/*
 * Cuts a document's bytes into lines, lines into tokens, and attribute lists into names and
 * values. MqoLines moves a cursor over the bytes and fills an MqoLine with offsets; MqoTokens and
 * MqoAttributes then hand out views into the same bytes. Such lines and views stay valid only
 * while the string they came from lives unchanged. The questions a line answers about itself
 * decide how a reader goes on: close, descend, or skip raw data.
 */
#include "mesh_files/mqo_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return IsBlank(c) || c == '(' || c == ')'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The last token's [begin, end) within text, or empty.
std::string_view LastToken(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t begin = end;
  while (begin > 0 && !IsBlank(text[begin - 1])) --begin;
  return text.substr(begin, end - begin);
}

}  // namespace

bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool ParseInt64(std::string_view text, int64_t& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a leading '-' but not a '+', so the plus is stepped over here.
  if (begin != end && *begin == '+') ++begin;
  const std::from_chars_result read = std::from_chars(begin, end, value);
  // The read must reach the end of the text: "12a" gives false, although value has by then become
  // 12.
  return begin != end && read.ec == std::errc() && read.ptr == end;
}

bool ParseFiniteFloat(std::string_view text, float& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  // Only digits, one point, a sign and an exponent: from_chars would also take "inf" and "nan".
  for (const char* at = begin; at != end; ++at) {
    const char c = *at;
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return false;
    }
  }
  const std::from_chars_result read = std::from_chars(begin, end, value);
  // A number beyond float's range, such as 1e99, comes back with an error code and is refused.
  return begin != end && read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

std::string_view MqoLine::Indent() const {
  const std::string_view text = Text();
  size_t n = 0;
  while (n < text.size() && IsBlank(text[n])) ++n;
  return text.substr(0, n);
}

bool MqoLine::Blank() const { return Indent().size() == Text().size(); }

bool MqoLine::Closes() const {
  const std::string_view text = Text();
  const size_t n = Indent().size();
  return n < text.size() && text[n] == '}';
}

bool MqoLine::Opens() const {
  const std::string_view text = Text();
  bool quoted = false;
  char last = 0;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    // A character inside quotes counts as 0, so a brace in a name opens nothing: `Object "a" {`
    // ends in '{', while `Object "a{"` ends in the quote.
    if (!IsBlank(c)) last = quoted && c != '"' ? 0 : c;
  }
  return !quoted && last == '{';
}

bool MqoLine::Binary() const {
  const std::string_view token = LastToken(Text());
  if (token.size() < 3 || token.front() != '[' || token.back() != ']') return false;
  for (size_t i = 1; i + 1 < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
  }
  // The 2 is for the brackets. Nineteen nines are still below 2^64, but a number of twenty digits
  // may not be.
  return token.size() <= 2 + 19;  // fits in 64 bits
}

// Call only when Binary() is true: the brackets are assumed to be there and the result of the
// conversion is not checked.
uint64_t MqoLine::BinarySize() const {
  const std::string_view token = LastToken(Text());
  uint64_t size = 0;
  std::from_chars(token.data() + 1, token.data() + token.size() - 1, size);
  return size;
}

MqoSpan MqoLine::BinarySpan() const {
  const std::string_view token = LastToken(Text());
  // For [16] starting at offset 20 the digits span 21 to 23, the end being exclusive.
  const size_t digits = static_cast<size_t>(token.data() - data) + 1;
  return {digits, digits + token.size() - 2};
}

std::string MqoLine::Word() const {
  MqoTokens tokens(*this);
  std::string_view word;
  tokens.Next(word);
  return std::string(word);
}

MqoLines::MqoLines(const std::string& bytes) : bytes_(bytes) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;
  FindCr();
}

void MqoLines::FindCr() {
  // Without a CR ahead, cr_ becomes the size of the document, which Next() never takes for a line
  // end.
  const void* cr =
      at_ < bytes_.size() ? std::memchr(bytes_.data() + at_, '\r', bytes_.size() - at_) : nullptr;
  cr_ = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - bytes_.data())
                      : bytes_.size();
}

bool MqoLines::Next(MqoLine& line) {
  if (at_ >= bytes_.size()) return false;
  const char* data = bytes_.data();
  const size_t size = bytes_.size();
  // The next CR is searched once per CR, not once per line: most files have none or one a line.
  if (cr_ < at_) FindCr();
  // The search for LF stops at the next CR. Otherwise, in a file with CR line ends only, each line
  // would scan the rest of the document.
  const void* found = std::memchr(data + at_, '\n', std::min(size, cr_ + 1) - at_);
  const size_t newline =
      found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
  line.data = data;
  line.begin = at_;
  // A line ends at LF, CR LF or a CR alone.
  if (cr_ < newline) {
    line.end = cr_;
    // CR LF is one line end of two bytes, so the following line starts after both.
    line.next = cr_ + 1 < size && data[cr_ + 1] == '\n' ? cr_ + 2 : cr_ + 1;
  } else {
    line.end = newline;
    line.next = found != nullptr ? newline + 1 : newline;
  }
  line.number = ++number_;
  at_ = line.next;
  return true;
}

bool MqoTokens::Next(std::string_view& token) {
  while (at_ != end_ && IsSeparator(*at_)) ++at_;
  if (at_ == end_) return false;
  const char* begin = at_;
  if (*at_ == '"') {
    // A quoted token keeps its blanks and parentheses; without a closing quote it runs to the end
    // of the text.
    const void* close = std::memchr(at_ + 1, '"', static_cast<size_t>(end_ - at_ - 1));
    at_ = close != nullptr ? static_cast<const char*>(close) + 1 : end_;
  } else {
    while (at_ != end_ && !IsSeparator(*at_)) ++at_;
  }
  token = std::string_view(begin, static_cast<size_t>(at_ - begin));
  return true;
}

// Splits `col(1 0 0 1)` into the name "col" and the values "1 0 0 1". False means either that the
// text is used up or that an attribute is malformed, so callers check ok() after their loop.
bool MqoAttributes::Next(MqoAttribute& attribute) {
  while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  if (at_ >= text_.size()) return false;
  const size_t name_begin = at_;
  while (at_ < text_.size() && !IsBlank(text_[at_]) && text_[at_] != '(' && text_[at_] != ')') {
    ++at_;
  }
  // The '(' must follow the name directly; a blank between them, a ')' or a missing name is
  // malformed.
  if (at_ >= text_.size() || text_[at_] != '(' || at_ == name_begin) return ok_ = false;
  const size_t values_begin = ++at_;
  bool quoted = false;
  // A ')' inside quotes does not end the values, so a file name may contain one.
  while (at_ < text_.size() && (quoted || text_[at_] != ')')) {
    if (text_[at_] == '"') quoted = !quoted;
    ++at_;
  }
  if (at_ >= text_.size()) return ok_ = false;
  attribute.name = text_.substr(name_begin, values_begin - 1 - name_begin);
  attribute.values = text_.substr(values_begin, at_ - values_begin);
  ++at_;
  attribute.whole = text_.substr(name_begin, at_ - name_begin);
  return true;
}
