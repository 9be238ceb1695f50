// The cut-point attribute rule of the face splitter.
#include "cut/face_snapshot.h"

#include <assert.h>

#include "cut/color.h"

namespace {

// w on the smaller-index corner's value, t on the other's; each product and the sum in float32.
float Blend(float w, float t, float smaller, float larger) { return w * smaller + t * larger; }

}  // namespace

CornerAttributes CutPointAttributes(const FaceSnapshot& snapshot, int32_t k) {
  const int32_t n = snapshot.point_count;
  assert(n >= 2 && n <= kMaxCutCorners && k >= 0 && k < n && "CutPointAttributes: no edge k");
  const int32_t a = k;
  const int32_t b = k + 1 == n ? 0 : k + 1;
  // t runs from the edge's smaller vertex index, whichever way this face runs along the edge.
  const int32_t smaller = snapshot.points[a] < snapshot.points[b] ? a : b;
  const int32_t larger = smaller == a ? b : a;
  const float t = snapshot.cut_t[k];
  const float w = 1.0f - t;

  CornerAttributes result;
  result.uv.u = Blend(w, t, snapshot.uvs[smaller].u, snapshot.uvs[larger].u);
  result.uv.v = Blend(w, t, snapshot.uvs[smaller].v, snapshot.uvs[larger].v);
  const ColorChannels from = UnpackColor(snapshot.colors[smaller]);
  const ColorChannels to = UnpackColor(snapshot.colors[larger]);
  ColorChannels mixed;
  for (int c = 0; c < 4; ++c) mixed.channel[c] = Blend(w, t, from.channel[c], to.channel[c]);
  result.color = PackColor(mixed);
  return result;
}
