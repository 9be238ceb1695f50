/*
 * Turns the raw bytes of object names into UTF-8 text. NameText chooses between keeping the bytes
 * and decoding them, using the strict check of IsUtf8 and the iconv conversion, and falls back to
 * the bytes when decoding fails. NamesInShiftJis looks in a file's header for the encoding.
 */
#include "knife_session/name_text.h"

#include <iconv.h>
#include <stdint.h>
#include <strings.h>

bool IsUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t lead = static_cast<uint8_t>(bytes[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // Rejects a stray continuation byte, a sequence cut short by the end, and the leads C0 and C1,
    // which could only start overlong forms.
    if (length == 0 || i + length > bytes.size() || (length == 2 && lead < 0xC2)) return false;
    // The mask keeps the lead's payload bits: E3 81 82 has length 3, so E3 & 0F = 3, and the loop
    // builds 0x3042.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const uint8_t next = static_cast<uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

bool ShiftJisToUtf8(const std::string& bytes, std::string& text) {
  iconv_t convert = iconv_open("UTF-8", "CP932");
  if (convert == reinterpret_cast<iconv_t>(-1)) return false;
  // One byte of half-width katakana becomes three in UTF-8, hence the factor of 3.
  text.assign(bytes.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char* out = text.data();
  size_t out_left = text.size();
  const size_t done = iconv(convert, &in, &in_left, &out, &out_left);
  iconv_close(convert);
  // On failure text is left holding the work buffer, so it may be used only after true.
  if (done == static_cast<size_t>(-1) || in_left != 0) return false;
  text.resize(text.size() - out_left);
  return true;
}

std::string NameText(const std::string& bytes, bool shift_jis) {
  if (!shift_jis && IsUtf8(bytes)) return bytes;
  std::string text;
  return ShiftJisToUtf8(bytes, text) ? text : bytes;
}

bool NamesInShiftJis(const MeshFile& file) {
  if (file.format != MeshFormat::kMqo) return false;
  // The header's lines, up to the first object.
  const std::string& bytes = file.kept.bytes;
  // With no object this is npos, the largest value, so the loop below runs until its own search
  // finds nothing.
  const size_t objects = bytes.find("\nObject");
  for (size_t at = bytes.find("\nCodePage"); at < objects; at = bytes.find("\nCodePage", at + 1)) {
    // 9 is the length of "\nCodePage"; the newline ties the match to the start of a line.
    const size_t value = bytes.find_first_not_of(" \t", at + 9);
    if (value != std::string::npos && strncasecmp(bytes.c_str() + value, "utf8", 4) == 0) {
      return false;
    }
  }
  return true;
}
