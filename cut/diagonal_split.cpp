/*
 * Splits a quad along the diagonal from corner i to corner i + 2, reusing its own corners, so both
 * triangles share that diagonal's two vertices.
 */
#include "cut/diagonal_split.h"

#include <assert.h>

#include "cut/face_emission.h"
#include "frame/host_api.h"

void EmitDiagonalSplit(ObjectRef object, int32_t face, const int32_t points[4], const Coord2 uvs[4],
                       const uint32_t colors[4], int32_t material, int32_t i) {
  assert(i >= 0 && i < 4 && "EmitDiagonalSplit: no corner i");
  // Both triangles keep the quad's winding; the second starts at the opposite corner.
  FacePiece first;
  FacePiece second;
  first.material = second.material = material;
  for (int32_t c = 0; c < 3; ++c) {
    // Masking with 3 wraps past the last corner: i = 3 gives corners 3, 0, 1 here and 1, 2, 3
    // below.
    const int32_t a = (i + c) & 3;
    const int32_t b = (i + 2 + c) & 3;
    first.points[c] = points[a], first.uvs[c] = uvs[a], first.colors[c] = colors[a];
    second.points[c] = points[b], second.uvs[c] = uvs[b], second.colors[c] = colors[b];
  }
  EmitTriangle(object, first);
  EmitTriangle(object, second);
  g_host.MQObj_DeleteFace(object, face, 1);
}
