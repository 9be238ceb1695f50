// The knife's 2D crossing test: half-open at the edge's far end and at the gesture's end.
#include <math.h>

#include <gtest/gtest.h>

#include "cut/segments_cross.h"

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

}  // namespace
