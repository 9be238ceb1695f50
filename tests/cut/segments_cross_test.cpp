// The knife's 2D crossing test: half-open at the edge's far end and at the gesture's end.
#include "cut/segments_cross.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

struct CrossCase {
  const char* name;
  Point3 edge_from, edge_to, cut_from, cut_to;
  bool crosses;
  float r;  // expected edge parameter when crosses
};

//   edge P (0,0) -> Q (10,0); the gestures mostly run upward at some x
const float kNan = NAN;
const CrossCase kCrossCases[] = {
    {"middle", {0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, true, 0.5f},
    {"quarter", {0, 0, 0}, {10, 0, 0}, {2.5f, -5, 0}, {2.5f, 5, 0}, true, 0.25f},
    {"at edge start counts", {0, 0, 0}, {10, 0, 0}, {0, -5, 0}, {0, 5, 0}, true, 0.0f},
    {"at edge end does not", {0, 0, 0}, {10, 0, 0}, {10, -5, 0}, {10, 5, 0}, false, 0},
    {"edge reversed: end at P", {10, 0, 0}, {0, 0, 0}, {0, -5, 0}, {0, 5, 0}, false, 0},
    {"edge reversed: start at Q", {10, 0, 0}, {0, 0, 0}, {10, -5, 0}, {10, 5, 0}, true, 0.0f},
    {"gesture starts on edge", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 5, 0}, true, 0.5f},
    {"gesture ends on edge", {0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 0, 0}, false, 0},
    {"gesture short of edge", {0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {5, 5, 0}, false, 0},
    {"beyond edge end", {0, 0, 0}, {10, 0, 0}, {11, -5, 0}, {11, 5, 0}, false, 0},
    {"before edge start", {0, 0, 0}, {10, 0, 0}, {-1, -5, 0}, {-1, 5, 0}, false, 0},
    {"slanted", {0, 0, 0}, {8, 8, 0}, {0, 8, 0}, {8, 0, 0}, true, 0.5f},
    {"parallel", {0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, false, 0},
    {"collinear overlap", {0, 0, 0}, {10, 0, 0}, {2, 0, 0}, {8, 0, 0}, false, 0},
    {"zero-length gesture on edge", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 0, 0}, false, 0},
    {"zero-length edge on gesture", {5, 0, 0}, {5, 0, 0}, {5, -5, 0}, {5, 5, 0}, false, 0},
    {"depth ignored", {0, 0, -7}, {10, 0, 3}, {5, -5, 100}, {5, 5, -100}, true, 0.5f},
    {"NaN in edge", {kNan, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, false, 0},
    {"NaN in gesture", {0, 0, 0}, {10, 0, 0}, {5, kNan, 0}, {5, 5, 0}, false, 0},
    {"infinite gesture", {0, 0, 0}, {10, 0, 0}, {5, -INFINITY, 0}, {5, 5, 0}, false, 0},
    // A knife 2e9 px long down and left from (20, 120), an edge from (60, 120) to 2.4e29 px right:
    // apart, but den overflows and both quotients round to -0.
    {"denominator beyond float32",
     {60, 120, 0},
     {2.4e29f, 80, 0},
     {20, 120, 0},
     {-1000000, -2.14748365e9f, 0},
     false,
     0},
};

TEST(SegmentsCross, CasesTable) {
  for (const CrossCase& c : kCrossCases) {
    SCOPED_TRACE(c.name);
    float r = -99.0f;
    EXPECT_EQ(SegmentsCross(c.edge_from, c.edge_to, c.cut_from, c.cut_to, &r), c.crosses);
    if (c.crosses) {
      EXPECT_EQ(r, c.r);
    } else {
      EXPECT_EQ(r, -99.0f) << "edge_param written on false";
    }
    // Without a parameter slot the answer is the same.
    EXPECT_EQ(SegmentsCross(c.edge_from, c.edge_to, c.cut_from, c.cut_to, nullptr), c.crosses);
  }
}

// r comes from float32 steps: every difference, product and the denominator are rounded to
// float32 before the quotient. Working in double and rounding once gives 0x1.34f84p-1 here.
TEST(SegmentsCross, ParameterRoundsEveryStepToFloat32) {
  const Point3 p{19.398f, 35.921f, 0.0f};
  const Point3 q{46.819f, 1.03f, 0.0f};
  const Point3 cut_from{48.799f, 7.135f, 0.0f};
  const Point3 cut_to{33.619f, 16.265f, 0.0f};
  float r = 0.0f;
  ASSERT_TRUE(SegmentsCross(p, q, cut_from, cut_to, &r));
  EXPECT_EQ(r, 0x1.34f83ep-1f);
}

// The test as written out plainly, divisions first; SegmentsCross rejects most edges before it
// divides and must agree with this on every input, bit for bit.
bool PlainSegmentsCross(const Point3& p, const Point3& q, const Point3& from, const Point3& to,
                        float* r_out) {
  const float ux = q.x - p.x, uy = q.y - p.y;
  const float wx = to.x - from.x, wy = to.y - from.y;
  const float dx = from.x - p.x, dy = from.y - p.y;
  const float den = uy * wx - wy * ux;
  if (den == 0.0f || isinf(den)) return false;
  const float s = (ux * dy - uy * dx) / den;
  const float r = (wx * dy - dx * wy) / den;
  if (!(r >= 0.0f && r < 1.0f && s >= 0.0f && s < 1.0f)) return false;
  *r_out = r;
  return true;
}

uint32_t BitsOf(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Coordinates from a small pool that makes exact hits, shared endpoints, zeros of both signs,
// subnormal and huge differences, infinities and NaN all likely.
TEST(SegmentsCross, AgreesWithThePlainFormulaEverywhere) {
  const float pool[] = {0.0f,     -0.0f,     1.0f,   -1.0f,           0.5f,
                        2.0f,     3.0f,      1e-30f, -1e-30f,         1e-41f,
                        -1e-41f,  1e30f,     -1e30f, 3.4e38f,         1e20f,
                        7.25f,    -2.5f,     0.1f,   1.0f + 0x1p-23f, 1.0f - 0x1p-24f,
                        INFINITY, -INFINITY, NAN};
  const int pool_size = sizeof(pool) / sizeof(pool[0]);
  uint32_t state = 12345u;
  const auto next = [&state]() { return state = state * 1664525u + 1013904223u; };
  const auto coordinate = [&]() -> float {
    const uint32_t pick = next() >> 8;
    if (pick % 4 != 0) return pool[(pick >> 2) % pool_size];
    return static_cast<float>(static_cast<int32_t>(pick % 2001u) - 1000) / 64.0f;
  };
  int crossings = 0;
  for (int trial = 0; trial < 400000; ++trial) {
    const Point3 p{coordinate(), coordinate(), 0.0f};
    const Point3 q{coordinate(), coordinate(), 0.0f};
    const Point3 from{coordinate(), coordinate(), 0.0f};
    const Point3 to{coordinate(), coordinate(), 0.0f};
    float expected_r = 0.0f, r = 0.0f;
    const bool expected = PlainSegmentsCross(p, q, from, to, &expected_r);
    ASSERT_EQ(SegmentsCross(p, q, from, to, &r), expected)
        << p.x << "," << p.y << " " << q.x << "," << q.y << " / " << from.x << "," << from.y << " "
        << to.x << "," << to.y;
    if (expected) {
      ASSERT_EQ(BitsOf(r), BitsOf(expected_r));
      ++crossings;
    }
  }
  EXPECT_GT(crossings, 1000);
}

// A quotient that underflows to -0 passes the >= 0 test and so counts as a crossing at r = -0.
TEST(SegmentsCross, UnderflowingParameterCountsAsZero) {
  //   edge from (0, 0) to (0, 1e30) upward; gesture horizontal at y = -1e-20, from x = -1 to 1
  const Point3 p{0.0f, 0.0f, 0.0f};
  const Point3 q{0.0f, 1e30f, 0.0f};
  const Point3 from{-1.0f, -1e-20f, 0.0f};
  const Point3 to{1.0f, -1e-20f, 0.0f};
  float r = 1.0f;
  // r = -2e-20 / 2e30 rounds to -0; s = 0.5.
  ASSERT_TRUE(SegmentsCross(p, q, from, to, &r));
  EXPECT_EQ(BitsOf(r), BitsOf(-0.0f));
}

}  // namespace
