// The lexical rules of .mqo documents: lines, tokens and NAME(values) attributes, over the
// document's bytes. Nothing here allocates but Word().
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

#include "mesh_files/mqo_document.h"

// Chunk and key names compare without regard to case.
bool Same(std::string_view a, std::string_view b);

// The whole of text as a decimal integer (an optional sign); false otherwise.
bool ParseInt64(std::string_view text, int64_t& value);
// The whole of text as a finite float32; false otherwise.
bool ParseFiniteFloat(std::string_view text, float& value);

// One line: [begin, end) without its line end, next where the following line starts.
struct MqoLine {
  const char* data = nullptr;  // the document's first byte
  size_t begin = 0, end = 0, next = 0;
  size_t number = 0;  // from 1

  std::string_view Text() const { return std::string_view(data + begin, end - begin); }
  std::string_view Eol() const { return std::string_view(data + end, next - end); }
  std::string_view Indent() const;
  bool Blank() const;
  bool Closes() const;  // the first non-blank character is '}'
  bool Opens() const;   // the last non-blank character, outside quotes, is '{'
  bool Binary() const;  // the last token is [size]: raw bytes follow the line
  uint64_t BinarySize() const;
  MqoSpan BinarySpan() const;  // the size's digits
  std::string Word() const;    // the first token
};

class MqoLines {
 public:
  explicit MqoLines(const std::string& bytes);  // a UTF-8 byte order mark is skipped
  bool Next(MqoLine& line);
  void Skip(size_t count) { at_ += count; }
  size_t Left() const { return bytes_.size() - at_; }
  size_t at() const { return at_; }
  size_t number() const { return number_; }
  const std::string& bytes() const { return bytes_; }
  MqoSpan SpanOf(std::string_view part) const {
    const size_t begin = static_cast<size_t>(part.data() - bytes_.data());
    return {begin, begin + part.size()};
  }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
  size_t number_ = 0;
  void FindCr();

  size_t cr_ = 0;  // the first CR at or after at_ when last searched; the size when none
};

// Tokens split at blanks, '(' and ')'; a quoted string, quotes included, is one token.
class MqoTokens {
 public:
  explicit MqoTokens(const MqoLine& line)
      : at_(line.Text().data()), end_(at_ + line.Text().size()) {}
  explicit MqoTokens(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}
  bool Next(std::string_view& token);
  std::string_view Rest() const { return std::string_view(at_, static_cast<size_t>(end_ - at_)); }

 private:
  const char* at_;
  const char* end_;
};

struct MqoAttribute {
  std::string_view name;    // "V", "UV", "col", ...
  std::string_view values;  // between the parentheses
  std::string_view whole;   // from the name to the ')', inclusive
};

// NAME(values) NAME(values) ...; ok() is false when one lacks its parentheses.
class MqoAttributes {
 public:
  explicit MqoAttributes(std::string_view text) : text_(text) {}
  bool Next(MqoAttribute& attribute);
  bool ok() const { return ok_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  bool ok_ = true;
};
