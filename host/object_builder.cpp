// [SECTION] ObjectBuilder: bulk writes into an object's flat arrays.
#include "host/object_builder.h"

#include <limits>
#include <utility>

namespace standin {

// Fills an object's arrays in bulk, with vertices first and faces after. OpenFaces grows the face
// and corner arrays once and keeps raw pointers into them; AppendFace and AppendCorner, or several
// RangeWriters, then write through those pointers, and Finish trims the arrays to the cursors and
// ends the session. Until then nothing else may resize the object's arrays, or the kept pointers
// would dangle. ReplaceVertices takes another path: it swaps the positions and leaves the
// reference counts to Finish.
ObjectBuilder::ObjectBuilder(Object& object) : object_(object) {}

void ObjectBuilder::Reserve(size_t vertex_count, size_t face_count, size_t corner_count) {
  // These are totals, not additions: an object with 100 vertices that expects 50 more needs 150
  // here.
  object_.positions.reserve(vertex_count);
  object_.ref_counts.reserve(vertex_count);
  object_.faces.reserve(face_count);
  object_.corner_vertices.reserve(corner_count);
  object_.corner_uvs.reserve(corner_count);
  object_.corner_colors.reserve(corner_count);
}

void ObjectBuilder::TakeVertices(std::vector<Point3>&& positions) {
  assert(object_.positions.empty() && "TakeVertices into an object that has vertices");
  // Move assignment brings the incoming list's own buffer, losing room that Reserve made earlier.
  // After Reserve for 1000, taking 800 positions would otherwise leave no promise of space for the
  // other 200.
  const size_t capacity = object_.positions.capacity();
  object_.positions = std::move(positions);
  object_.positions.reserve(capacity);
  object_.ref_counts.assign(object_.positions.size(), 0);
}

int32_t ObjectBuilder::AppendVertex(Point3 position) {
  // Adding a vertex may move ref_counts, which would leave ref_counts_ pointing at freed memory
  // and vertex_count_ out of date.
  assert(faces_ == nullptr && "vertices come before the faces that name them");
  return object_.AddVertex(position);
}

bool ObjectBuilder::AppendVertices(const Point3* positions, size_t count) {
  assert(faces_ == nullptr && "vertices come before the faces that name them");
  const size_t mark = object_.positions.size();
  // Subtracting from the limit cannot overflow, while mark + count could. With 10 vertices held,
  // up to 2147483637 more fit.
  if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - mark) return false;
  object_.positions.insert(object_.positions.end(), positions, positions + count);
  // Only the new entries become 0; counts of earlier vertices stay.
  object_.ref_counts.resize(mark + count, 0);
  return true;
}

void ObjectBuilder::ReplaceVertices(std::vector<Point3>&& positions) {
  assert(faces_ == nullptr && "vertices come before the faces that name them");
  object_.positions = std::move(positions);
  // Until Finish runs, ref_counts still describes the old list and may even differ from positions
  // in length.
  recount_ = true;
}

bool ObjectBuilder::OpenFaces(size_t face_count, size_t corner_count) {
  return Open(face_count, object_.corner_vertices.size(), corner_count);
}

bool ObjectBuilder::OpenFaces(size_t face_count, UninitVector<int32_t>&& corner_vertices) {
  assert(object_.corner_vertices.empty() && "corner storage taken by an object with corners");
  object_.corner_vertices = std::move(corner_vertices);
  // The taken corners already fill the space, so opening it keeps their values.
  return Open(face_count, 0, object_.corner_vertices.size());
}

// Both OpenFaces forms end here; first_corner is where writing starts, either after the existing
// corners or at 0 over a taken list.
bool ObjectBuilder::Open(size_t face_count, size_t first_corner, size_t corner_count) {
  assert(faces_ == nullptr && "OpenFaces twice before Finish");
  assert(!recount_ && "OpenFaces after ReplaceVertices, before Finish");
  const size_t first_face = object_.faces.size();
  if (face_count > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - first_face ||
      corner_count > std::numeric_limits<uint32_t>::max() - first_corner) {
    return false;
  }
  object_.faces.resize(first_face + face_count);
  object_.corner_vertices.resize(first_corner + corner_count);
  object_.corner_uvs.resize(first_corner + corner_count);
  object_.corner_colors.resize(first_corner + corner_count);
  // Taken only after every resize, since each one may move its array.
  faces_ = object_.faces.data();
  corner_vertices_ = object_.corner_vertices.data();
  corner_uvs_ = object_.corner_uvs.data();
  corner_colors_ = object_.corner_colors.data();
  ref_counts_ = object_.ref_counts.data();
  vertex_count_ = static_cast<uint32_t>(object_.positions.size());
  // With 2 faces and 8 corners held, opening 3 faces of 12 corners sets the cursors to 2 and 8 and
  // their ends to 5 and 20.
  next_face_ = first_face;
  face_end_ = first_face + face_count;
  next_corner_ = static_cast<uint32_t>(first_corner);
  corner_end_ = static_cast<uint32_t>(first_corner + corner_count);
  return true;
}

ObjectBuilder::RangeWriter ObjectBuilder::WriterAt(size_t face, size_t corner) const {
  assert(next_face_ + face <= face_end_ && next_corner_ + corner <= corner_end_ &&
         "a writer past the opened space");
  RangeWriter writer;
  // The face pointer is moved to its start, but the corner pointers stay at the array base,
  // because corner_ is also stored as first_corner, an index into the whole array.
  writer.face_ = faces_ + next_face_ + face;
  writer.corner_vertices_ = corner_vertices_;
  writer.corner_uvs_ = corner_uvs_;
  writer.corner_colors_ = corner_colors_;
  writer.ref_counts_ = ref_counts_;
  writer.corner_ = static_cast<uint32_t>(next_corner_ + corner);
  return writer;
}

void ObjectBuilder::WrittenInRanges() {
  // Range writers do not move the builder's cursors; without this jump, Finish would cut off all
  // they wrote.
  next_face_ = face_end_;
  next_corner_ = corner_end_;
}

void ObjectBuilder::Finish() {
  assert(next_face_ == face_end_ && next_corner_ == corner_end_ &&
         "Finish before every opened face and corner was written");
  if (faces_ != nullptr) {
    // Never left half written: what was not written is not there.
    object_.faces.resize(next_face_);
    object_.corner_vertices.resize(next_corner_);
    object_.corner_uvs.resize(next_corner_);
    object_.corner_colors.resize(next_corner_);
  }
  // A null faces_ marks the builder as closed, so vertices may be added or faces opened again.
  faces_ = nullptr;
  // Without a replacement, the counts are already right, raised corner by corner during writing.
  if (!recount_) return;
  recount_ = false;
  object_.ref_counts.assign(object_.positions.size(), 0);
  for (const Object::FaceSlot& slot : object_.faces) {
    // Deleted faces have point_count 0 and add nothing, though their old corners are still stored.
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const uint32_t vertex = static_cast<uint32_t>(object_.corner_vertices[slot.first_corner + c]);
      if (vertex < object_.ref_counts.size()) ++object_.ref_counts[vertex];
    }
  }
}

}  // namespace standin
