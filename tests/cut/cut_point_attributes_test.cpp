// CutPointAttributes: 1 - t weighs the corner with the smaller vertex index, whichever way the
// face runs along the edge.
#include <gtest/gtest.h>
#include <stdint.h>

#include "cut/color.h"
#include "cut/face_snapshot.h"

namespace {

// A face of n points whose edge k runs from vertex `from` (corner k) to vertex `to` (corner k+1),
// with u 0 and colour bytes 0 at corner k, u 1 and bytes 255 at corner k+1.
FaceSnapshot EdgeSnapshot(int32_t n, int32_t k, int32_t from, int32_t to, float t) {
  FaceSnapshot s = {};
  s.face = 0;
  s.point_count = n;
  s.material = 0;
  s.through_corner = -1;
  int32_t spare = 100;
  for (int32_t c = 0; c < n; ++c) {
    s.points[c] = spare++;
    s.uvs[c] = {0.5f, 0.5f};
    s.colors[c] = 0x80808080u;
    s.cut_vertex[c] = -1;
  }
  const int32_t b = (k + 1) % n;
  s.points[k] = from;
  s.points[b] = to;
  s.uvs[k] = {0.0f, 1.0f};
  s.uvs[b] = {1.0f, 0.0f};
  s.colors[k] = 0x00000000u;
  s.colors[b] = 0xFFFFFFFFu;
  s.cut_vertex[k] = 50;
  s.cut_t[k] = t;
  return s;
}

// Every edge of lines, triangles and quads, both directions: u is t from the smaller vertex.
TEST(CutPointAttributes, SmallerVertexGetsOneMinusT) {
  for (int32_t n = 2; n <= 4; ++n) {
    for (int32_t k = 0; k < n; ++k) {
      for (const bool rising : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << "n " << n << " edge " << k << (rising ? " 3->7" : " 7->3"));
        const FaceSnapshot s = EdgeSnapshot(n, k, rising ? 3 : 7, rising ? 7 : 3, 0.25f);
        const CornerAttributes at = CutPointAttributes(s, k);
        EXPECT_EQ(at.uv.u, rising ? 0.25f : 0.75f);
        EXPECT_EQ(at.uv.v, rising ? 0.75f : 0.25f);
        // Byte 0 -> 255 a quarter of the way is 0.25, which packs to 64; the top byte too.
        EXPECT_EQ(at.color, rising ? 0x40404040u : 0xBFBFBFBFu);
      }
    }
  }
}

TEST(CutPointAttributes, EqualCornersComeBackUnchanged) {
  FaceSnapshot s = EdgeSnapshot(4, 2, 9, 4, 0.3f);
  s.colors[2] = s.colors[3] = 0xC01F7E01u;
  s.uvs[2] = s.uvs[3] = {0.125f, 0.625f};
  const CornerAttributes at = CutPointAttributes(s, 2);
  EXPECT_EQ(at.color, 0xC01F7E01u);
  EXPECT_EQ(at.uv.u, 0.125f);
  EXPECT_EQ(at.uv.v, 0.625f);
}

// w * a + t * b with each product and the sum rounded to float32: with t = 0.1, a = 0.2 at the
// smaller vertex and b = 0.9, that is 0x1.147aep-2; one rounding of the exact blend would give
// 0x1.147ae2p-2.
TEST(CutPointAttributes, EveryStepRoundsToFloat32) {
  for (const bool rising : {true, false}) {
    SCOPED_TRACE(rising);
    FaceSnapshot s = EdgeSnapshot(3, 1, rising ? 2 : 8, rising ? 8 : 2, 0.1f);
    s.uvs[1] = {rising ? 0.2f : 0.9f, 0.0f};
    s.uvs[2] = {rising ? 0.9f : 0.2f, 0.0f};
    EXPECT_EQ(CutPointAttributes(s, 1).uv.u, 0x1.147aep-2f);
  }
}

// The line's single edge read as edge 1 runs from corner 1 back to corner 0.
TEST(CutPointAttributes, LineEdgeOneWrapsToCornerZero) {
  FaceSnapshot s = EdgeSnapshot(2, 0, 5, 6, 0.25f);
  s.cut_t[1] = 0.25f;
  EXPECT_EQ(CutPointAttributes(s, 1).uv.u, CutPointAttributes(s, 0).uv.u);
  EXPECT_EQ(CutPointAttributes(s, 1).color, CutPointAttributes(s, 0).color);
}

}  // namespace
