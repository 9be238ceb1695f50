// [SECTION] Object: vertex and face slots in flat arrays.
#include "host/object.h"

#include <limits>
#include <utility>

namespace standin {

namespace {

// Keeps a mesh in parallel flat arrays: a vertex index picks a position and its reference count,
// and a face index picks a slot whose first_corner and point_count mark one run shared by the
// three corner arrays. AddFace checks its input, stores the corners and the slot, then raises the
// counts; DeleteFace lowers them again and leaves the run behind. The corner readers and setters
// ask FacePointCount first, which answers 0 for an empty or missing slot, so a single test guards
// the array access. Bad indexes give a default answer or change nothing.
constexpr Coord2 kDefaultUv = {0.0f, 0.0f};
constexpr uint32_t kDefaultColor = 0xFFFFFFFFu;

}  // namespace

Object::Object(std::string object_name) : name(std::move(object_name)) {}

// The new index is the old length: with 5 vertices held, the next one is 5. Failure to allocate is
// answered with -1, like a full list, and does not throw.
int32_t Object::AddVertex(Point3 position) {
  const size_t mark = positions.size();
  if (mark >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) return -1;
  try {
    positions.push_back(position);
    ref_counts.push_back(0);
  } catch (...) {
    // When the second push_back throws, positions has already grown; cutting both back to mark
    // keeps the two arrays the same length.
    positions.resize(mark);
    ref_counts.resize(mark);
    return -1;
  }
  return static_cast<int32_t>(mark);
}

int32_t Object::VertexCount() const { return static_cast<int32_t>(positions.size()); }

Point3 Object::Vertex(int32_t vertex) const {
  // A negative index becomes a huge unsigned one (-1 turns into 4294967295), so this one
  // comparison refuses both ends of the range.
  if (static_cast<uint32_t>(vertex) >= positions.size()) return Point3{0.0f, 0.0f, 0.0f};
  return positions[vertex];
}

void Object::SetVertex(int32_t vertex, Point3 position) {
  if (static_cast<uint32_t>(vertex) < positions.size()) positions[vertex] = position;
}

int32_t Object::VertexRefCount(int32_t vertex) const {
  if (static_cast<uint32_t>(vertex) >= ref_counts.size()) return 0;
  return ref_counts[vertex];
}

void Object::TruncateVertices(int32_t keep_count) {
  if (keep_count < 0) keep_count = 0;
  // For a larger keep_count, resize would add vertices instead of dropping them, so the call ends
  // here.
  if (static_cast<size_t>(keep_count) >= positions.size()) return;
  positions.resize(keep_count);
  // The dropped counts are lost: a vertex that AddVertex later puts at the same index starts from
  // 0, even while older faces still name that index.
  ref_counts.resize(keep_count);
}

int32_t Object::AddFace(int32_t count, const int32_t* vertices, int32_t material, const Coord2* uvs,
                        const uint32_t* colors) {
  // A face naming a vertex that does not exist is refused, so ref counts always add up.
  if (count < 1 || vertices == nullptr) return -1;
  // All indexes are checked before the first write, so a refused face needs no undoing.
  for (int32_t i = 0; i < count; ++i) {
    if (static_cast<uint32_t>(vertices[i]) >= positions.size()) return -1;
  }
  const size_t face_mark = faces.size();
  const size_t corner_mark = corner_vertices.size();
  if (face_mark >= static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      corner_mark + count > std::numeric_limits<uint32_t>::max()) {
    return -1;
  }
  try {
    corner_vertices.insert(corner_vertices.end(), vertices, vertices + count);
    if (uvs != nullptr) {
      corner_uvs.insert(corner_uvs.end(), uvs, uvs + count);
    } else {
      corner_uvs.insert(corner_uvs.end(), count, kDefaultUv);
    }
    if (colors != nullptr) {
      corner_colors.insert(corner_colors.end(), colors, colors + count);
    } else {
      corner_colors.insert(corner_colors.end(), count, kDefaultColor);
    }
    // The slot goes in after its corners, so it never points at a run that was not stored. With 8
    // corners held, a triangle gets first_corner 8 and owns entries 8 to 10.
    faces.push_back(FaceSlot{static_cast<uint32_t>(corner_mark), count, material});
  } catch (...) {
    // An exception may come after some corner arrays grew and others did not. One index serves all
    // three, so each goes back to the same length.
    corner_vertices.resize(corner_mark);
    corner_uvs.resize(corner_mark);
    corner_colors.resize(corner_mark);
    faces.resize(face_mark);
    return -1;
  }
  // Counts rise only once nothing can throw any more, so the rollback above need not touch them. A
  // repeated vertex counts once per corner: {0, 0, 1} adds 2 to vertex 0, and DeleteFace takes 2
  // away.
  for (int32_t i = 0; i < count; ++i) ++ref_counts[vertices[i]];
  return static_cast<int32_t>(face_mark);
}

int32_t Object::AddFace(std::initializer_list<int32_t> vertices, int32_t material) {
  // An empty list arrives as count 0 and is refused with -1.
  return AddFace(static_cast<int32_t>(vertices.size()), vertices.begin(), material);
}

bool Object::DeleteFace(int32_t face) {
  if (static_cast<uint32_t>(face) >= faces.size()) return false;
  FaceSlot& slot = faces[face];
  if (slot.point_count == 0) return false;
  const int32_t* corners = corner_vertices.data() + slot.first_corner;
  for (int32_t i = 0; i < slot.point_count; ++i) {
    // Truncated vertices may leave corners pointing past the array, or at a newer vertex.
    const uint32_t vertex = static_cast<uint32_t>(corners[i]);
    // A newer vertex under an old index may still have a count of 0, which must not drop below
    // zero.
    if (vertex < ref_counts.size() && ref_counts[vertex] > 0) --ref_counts[vertex];
  }
  // The corners stay where they are: nothing else moves, and the slot reads as empty.
  slot.point_count = 0;
  slot.material = 0;
  return true;
}

int32_t Object::FaceCount() const { return static_cast<int32_t>(faces.size()); }

int32_t Object::FacePointCount(int32_t face) const {
  if (static_cast<uint32_t>(face) >= faces.size()) return 0;
  return faces[face].point_count;
}

std::vector<int32_t> Object::FacePoints(int32_t face) const {
  const int32_t count = FacePointCount(face);
  if (count == 0) return {};
  const int32_t* first = corner_vertices.data() + faces[face].first_corner;
  return std::vector<int32_t>(first, first + count);
}

Coord2 Object::FaceCoordinate(int32_t face, int32_t corner) const {
  // A missing or empty face has 0 points, so no corner passes, and faces[face] below is reached
  // only with a valid index.
  if (static_cast<uint32_t>(corner) >= static_cast<uint32_t>(FacePointCount(face))) {
    return kDefaultUv;
  }
  return corner_uvs[faces[face].first_corner + corner];
}

uint32_t Object::FaceColor(int32_t face, int32_t corner) const {
  // Out of range gives 0, not kDefaultColor, which is what a corner added without colours holds.
  if (static_cast<uint32_t>(corner) >= static_cast<uint32_t>(FacePointCount(face))) return 0;
  return corner_colors[faces[face].first_corner + corner];
}

int32_t Object::FaceMaterial(int32_t face) const {
  if (static_cast<uint32_t>(face) >= faces.size()) return 0;
  return faces[face].material;
}

void Object::SetFaceMaterial(int32_t face, int32_t material) {
  // Empty slots are skipped, so a deleted face keeps the material 0 that DeleteFace gave it.
  if (FacePointCount(face) > 0) faces[face].material = material;
}

void Object::SetFaceCoordinates(int32_t face, const Coord2* uvs) {
  const int32_t count = FacePointCount(face);
  if (uvs == nullptr || count == 0) return;
  Coord2* out = corner_uvs.data() + faces[face].first_corner;
  for (int32_t i = 0; i < count; ++i) out[i] = uvs[i];
}

void Object::SetFaceColor(int32_t face, int32_t corner, uint32_t packed) {
  if (static_cast<uint32_t>(corner) >= static_cast<uint32_t>(FacePointCount(face))) return;
  corner_colors[faces[face].first_corner + corner] = packed;
}

int32_t Object::LiveFaceCount() const {
  int32_t live = 0;
  // Walks every slot, so the cost grows with FaceCount(), deleted faces included.
  for (const FaceSlot& slot : faces) live += slot.point_count > 0 ? 1 : 0;
  return live;
}

size_t Object::StorageBytes() const {
  return sizeof(*this) + positions.capacity() * sizeof(Point3) +
         ref_counts.capacity() * sizeof(int32_t) + faces.capacity() * sizeof(FaceSlot) +
         corner_vertices.capacity() * sizeof(int32_t) + corner_uvs.capacity() * sizeof(Coord2) +
         corner_colors.capacity() * sizeof(uint32_t) + name.capacity();
}

}  // namespace standin
