#include "cut/color.h"

#include <math.h>

namespace {

// Low 8 bits of trunc(value * 255.0 + 0.5), in double. fmod is exact, so this is the integer's
// two's-complement low byte for every finite input, however large; NaN and infinities give 0.
uint32_t PackChannel(float value) {
  const double scaled = static_cast<double>(value) * 255.0 + 0.5;
  if (!isfinite(scaled)) return 0u;
  double low = fmod(trunc(scaled), 256.0);
  if (low < 0.0) low += 256.0;
  return static_cast<uint32_t>(low);
}

}  // namespace

ColorChannels UnpackColor(uint32_t packed) {
  ColorChannels channels;
  for (int k = 0; k < 4; ++k) {
    const uint32_t byte = (packed >> (8 * k)) & 0xFFu;
    channels.channel[k] = static_cast<float>(static_cast<double>(byte) / 255.0);
  }
  return channels;
}

uint32_t PackColor(const ColorChannels& channels) {
  uint32_t packed = 0u;
  for (int k = 0; k < 4; ++k) packed |= PackChannel(channels.channel[k]) << (8 * k);
  return packed;
}
