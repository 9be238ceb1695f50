/*
 * Formats values for the picture's SVG. XmlText walks its input one UTF-8 sequence at a time, with
 * Utf8Length deciding whether the bytes are copied, escaped or replaced.
 */
#include "cli/svg_text.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is not one a document may hold.
size_t Utf8Length(const std::string& text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (length == 0 || c > 0xF4 || i + length > text.size()) return 0;
  // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so E2 82 AC starts as 0x2,
  // becomes 0x82 and ends as 0x20AC.
  uint32_t code = c & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Smallest code for each length, so overlong forms are refused: E0 80 80 decodes to 0, below
  // 0x800.
  const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
      code == 0xFFFE || code == 0xFFFF) {
    return 0;
  }
  return length;
}

}  // namespace

std::string SvgNumber(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  // The point stops the zero trimming, so "10.00" becomes "10." and then "10", not "1".
  if (!out.empty() && out.back() == '.') out.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00" and is trimmed to "-0".
  return out == "-0" ? "0" : out;
}

std::string SvgColor(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof(text), "#%06x", rgb & 0xFFFFFFu);
  return text;
}

std::string XmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so valid text right after a broken sequence is kept.
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text, i, length);
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
      out += c;  // other control characters are not allowed in XML 1.0
    }
    i += length;
  }
  return out;
}
