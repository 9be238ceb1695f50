// Colour packing: byte / 255 out, channel * 255 + 0.5 truncated back, low byte kept.
#include "cut/color.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>

namespace {

// A channel depends on its own byte only, so every byte in every position covers all 2^32 words.
TEST(Color, UnpackThenPackIsIdentity) {
  for (uint32_t byte = 0; byte < 256; ++byte) {
    for (int k = 0; k < 4; ++k) {
      const uint32_t packed = (byte << (8 * k)) | (0x5Au << (8 * ((k + 1) & 3)));
      ASSERT_EQ(PackColor(UnpackColor(packed)), packed) << std::hex << packed;
    }
    const uint32_t all = byte * 0x01010101u;
    ASSERT_EQ(PackColor(UnpackColor(all)), all) << std::hex << all;
  }
}

TEST(Color, UnpackIsByteOver255InChannelOrder) {
  const ColorChannels channels = UnpackColor(0xFF804000u);
  EXPECT_EQ(channels.channel[0], 0.0f);
  EXPECT_EQ(channels.channel[1], static_cast<float>(64.0 / 255.0));
  EXPECT_EQ(channels.channel[2], static_cast<float>(128.0 / 255.0));
  EXPECT_EQ(channels.channel[3], 1.0f);
}

TEST(Color, PackRoundsHalfUpChannelZeroLowest) {
  EXPECT_EQ(PackColor({{0.0f, 0.5f, 1.0f, 0.25f}}), 0x40FF8000u);
}

// No clamping: the low 8 bits of trunc(v * 255 + 0.5), as two's complement for negatives, at
// any magnitude; NaN and infinities give 0.
TEST(Color, PackWrapsEveryInput) {
  struct WrapCase {
    float value;
    uint32_t byte;
  };
  const WrapCase cases[] = {
      {2.0f, 254u},      // 510.5 -> 510
      {-1.0f, 2u},       // -254.5 -> -254
      {-0.5f, 129u},     // -127.5 + 0.5 = -127
      {-0.001f, 0u},     // 0.245 -> 0
      {1.002f, 0u},      // 256.01 -> 256
      {65536.5f, 128u},  // 16711808
      {3.0e9f, 0u},      // beyond int32
      {-3.0e9f, 1u},     // -764999999999.5 -> -764999999999
      {3.4e38f, 0u},    {INFINITY, 0u}, {-INFINITY, 0u}, {NAN, 0u},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.value);
    for (int k = 0; k < 4; ++k) {
      ColorChannels channels = {{0.0f, 0.0f, 0.0f, 0.0f}};
      channels.channel[k] = c.value;
      EXPECT_EQ(PackColor(channels), c.byte << (8 * k));
    }
  }
}

}  // namespace
