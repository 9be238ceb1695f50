// The picture's text: numbers, colours and character data as SVG holds them.
#pragma once

#include <stdint.h>

#include <string>

// value to two decimals, without trailing zeros ("12.5", "3", never "-0").
std::string SvgNumber(float value);
// 0xRRGGBB as "#rrggbb".
std::string SvgColor(uint32_t rgb);

// text as XML character data: markup escaped, control characters dropped, and bytes that are
// not UTF-8 replaced by U+FFFD.
std::string XmlText(const std::string& text);
