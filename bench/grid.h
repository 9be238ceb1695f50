// Grid meshes for the benchmarks: an N x N grid of quads or its triangulated twin, seen from the
// front, in the stand-in host's object and in flat arrays.
#pragma once

#include <stdint.h>

#include <vector>

#include "frame/host_interface.h"
#include "host/object.h"
#include "host/scene.h"

namespace bench {

// Binds the plug-in's host table to the stand-in host once; false when that fails.
bool BindHost();

enum class GridKind { kQuads, kTriangles };

const char* GridKindName(GridKind kind);

// The grid spans [0, 1] x [0, 1] at z = 0 in N x N cells, vertex (i, j) at index j (N + 1) + i;
// faces run counter-clockwise, so all face the front view. Triangles split each cell along the
// same diagonal. Every corner gets its own texture coordinate and colour; materials vary.
void BuildGrid(standin::Object* object, int32_t n, GridKind kind);

// Copies `pristine` into `working` without giving back capacity, and keeps room for the faces
// and vertices a cut across the grid adds, so no cut pays for the host's arrays growing.
void RestoreGrid(standin::Object* working, const standin::Object& pristine, int32_t n);

// Front orthographic view centred on the grid, 1024 pixels per unit.
standin::Scene GridView();

// Screen point of world (x, y) in GridView.
Point3 GridScreen(float x, float y);

// The same grid as plain arrays, for the floor measurement.
struct FlatGrid {
  std::vector<Point3> positions;
  std::vector<int32_t> corners;  // corners_per_face entries per face
  int32_t corners_per_face = 4;
  int32_t FaceCount() const { return static_cast<int32_t>(corners.size()) / corners_per_face; }
};
FlatGrid BuildFlatGrid(int32_t n, GridKind kind);

}  // namespace bench
