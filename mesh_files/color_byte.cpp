/*
 * Clamps and rounds float channels to bytes, then packs three into one word.
 */
#include "mesh_files/color_byte.h"

#include <cmath>

uint32_t NearestColorByte(float channel) {
  // Negated so that NaN also returns here, before lround.
  if (!(channel > 0.0f)) return 0;
  if (channel >= 1.0f) return 255;
  return static_cast<uint32_t>(std::lround(channel * 255.0f));
}

uint32_t PackedOpaqueColor(const float rgb[3]) {
  return NearestColorByte(rgb[0]) | (NearestColorByte(rgb[1]) << 8) |
         (NearestColorByte(rgb[2]) << 16) | 0xFF000000u;
}
