/*
 * Generates one n x n cell mesh over the unit square in two forms, a host object and flat arrays,
 * and maps world points to the pixels of a matching front view. Both builders add vertices row by
 * row and take faces from one shared cell walk, so indices and face order agree between the forms.
 * A separate restore step puts a cut object back to its pristine state between runs.
 */
#include "grid.h"

#include "frame/host_api.h"
#include "host/host_state.h"

namespace bench {

namespace {

constexpr float kPixelsPerUnit = 1024.0f;
// The unit grid covers 1024 of the 1200 pixels, leaving a margin of 88 on each side.
constexpr int32_t kViewSize = 1200;

int32_t Vertex(int32_t n, int32_t i, int32_t j) { return j * (n + 1) + i; }

// Cells of one grid in face order, as corner lists.
template <typename Emit>
void ForEachFace(int32_t n, GridKind kind, Emit emit) {
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t a = Vertex(n, i, j), b = Vertex(n, i + 1, j);
      const int32_t c = Vertex(n, i + 1, j + 1), d = Vertex(n, i, j + 1);
      if (kind == GridKind::kQuads) {
        const int32_t quad[4] = {a, b, c, d};
        emit(quad, 4);
      } else {
        // Both halves share the edge a-c. With n = 2, the first cell gives 0, 1, 4 and 0, 4, 3.
        const int32_t first[3] = {a, b, c};
        const int32_t second[3] = {a, c, d};
        emit(first, 3);
        emit(second, 3);
      }
    }
  }
}

}  // namespace

bool BindHost() { return HostReady() || BindHostApi(standin::HostModulePath().c_str()) == 1; }

const char* GridKindName(GridKind kind) { return kind == GridKind::kQuads ? "quads" : "triangles"; }

void BuildGrid(standin::Object* object, int32_t n, GridKind kind) {
  // Widened before multiplying, so the products here and in the reserves below are computed in 64
  // bits.
  const int64_t faces = static_cast<int64_t>(n) * n * (kind == GridKind::kQuads ? 1 : 2);
  const int32_t corners_per_face = kind == GridKind::kQuads ? 4 : 3;
  object->positions.reserve(static_cast<size_t>(n + 1) * (n + 1));
  object->faces.reserve(static_cast<size_t>(faces));
  object->corner_vertices.reserve(static_cast<size_t>(faces * corners_per_face));
  object->corner_uvs.reserve(static_cast<size_t>(faces * corners_per_face));
  object->corner_colors.reserve(static_cast<size_t>(faces * corners_per_face));
  // n must be at least 1, since it divides here.
  const float step = 1.0f / static_cast<float>(n);
  // i must stay the inner loop: insertion order has to match the index Vertex computes.
  for (int32_t j = 0; j <= n; ++j) {
    for (int32_t i = 0; i <= n; ++i) object->AddVertex(Point3{step * i, step * j, 0.0f});
  }
  int32_t face = 0;
  ForEachFace(n, kind, [&](const int32_t* corners, int32_t count) {
    Coord2 uvs[4];
    uint32_t colors[4];
    for (int32_t k = 0; k < count; ++k) {
      const Point3 p = object->positions[corners[k]];
      uvs[k] = Coord2{p.x, 1.0f - p.y};
      // The low 24 bits carry the vertex index, so vertex 258 gives 0xFF000102 and faces meeting
      // at a vertex agree on its colour.
      colors[k] = 0xFF000000u | (static_cast<uint32_t>(corners[k]) & 0xFFFFFFu);
    }
    object->AddFace(count, corners, face++ % 8, uvs, colors);
  });
}

void RestoreGrid(standin::Object* working, const standin::Object& pristine, int32_t n) {
  // A cut along a row adds about 3 faces and 4 corners each per cell of the row it crosses.
  const size_t slack = static_cast<size_t>(n) * 16 + 64;
  // Reserving first means the assign never reallocates; n = 1000 leaves room for 16064 extra
  // elements per array.
  const auto copy = [slack](auto& to, const auto& from) {
    to.reserve(from.size() + slack);
    to.assign(from.begin(), from.end());
  };
  copy(working->positions, pristine.positions);
  copy(working->ref_counts, pristine.ref_counts);
  copy(working->faces, pristine.faces);
  copy(working->corner_vertices, pristine.corner_vertices);
  copy(working->corner_uvs, pristine.corner_uvs);
  copy(working->corner_colors, pristine.corner_colors);
  // Only the fields copied in this function are reset, so any other state a cut changes would
  // carry over.
  working->visible = pristine.visible;
  working->barred = pristine.barred;
  working->reported_face_count = pristine.reported_face_count;
}

standin::Scene GridView() {
  return standin::Scene::Orthographic(standin::ViewDirection::kFront, Point3{0.5f, 0.5f, 0.0f},
                                      kPixelsPerUnit, kViewSize, kViewSize);
}

Point3 GridScreen(float x, float y) {
  // Must agree with GridView. Screen y grows downwards, hence the minus: world (0, 0) lands on
  // (88, 1112).
  return Point3{kViewSize / 2.0f + kPixelsPerUnit * (x - 0.5f),
                kViewSize / 2.0f - kPixelsPerUnit * (y - 0.5f), 0.0f};
}

FlatGrid BuildFlatGrid(int32_t n, GridKind kind) {
  FlatGrid grid;
  grid.corners_per_face = kind == GridKind::kQuads ? 4 : 3;
  const float step = 1.0f / static_cast<float>(n);
  grid.positions.reserve(static_cast<size_t>(n + 1) * (n + 1));
  for (int32_t j = 0; j <= n; ++j) {
    for (int32_t i = 0; i <= n; ++i) grid.positions.push_back(Point3{step * i, step * j, 0.0f});
  }
  ForEachFace(n, kind, [&](const int32_t* corners, int32_t count) {
    // Faces lie back to back, so face f starts at f * corners_per_face.
    grid.corners.insert(grid.corners.end(), corners, corners + count);
  });
  return grid;
}

}  // namespace bench
