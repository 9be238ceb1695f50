// A gesture from one vertex to another of the same face: the face alone decides the cut. A quad
// with the two at opposite corners is split along that diagonal; anything else stays as it is.
#include "cut/shared_quad.h"

#include <stddef.h>
#include <stdint.h>

#include <new>

#include "cut/diagonal_split.h"
#include "cut/editable_object.h"
#include "cut/face_corners.h"
#include "frame/host_api.h"

namespace {

constexpr int32_t kInlinePoints = 64;

// A face's point list: on the stack up to kInlinePoints, else one heap block that grows to the
// largest face met, so a face of any length is read whole without an allocation per face.
class PointBuffer {
 public:
  PointBuffer() = default;
  ~PointBuffer() { ::operator delete(heap_); }
  PointBuffer(const PointBuffer&) = delete;
  PointBuffer& operator=(const PointBuffer&) = delete;

  // Room for n points, or null when it cannot be had.
  int32_t* Reserve(int32_t n) {
    if (n <= kInlinePoints) return inline_;
    if (n > heap_capacity_) {
      const uint64_t bytes = static_cast<uint64_t>(n) * sizeof(int32_t);
      if (bytes > static_cast<uint64_t>(PTRDIFF_MAX)) return nullptr;
      void* grown = ::operator new(static_cast<size_t>(bytes), std::nothrow);
      if (grown == nullptr) return nullptr;
      ::operator delete(heap_);
      heap_ = static_cast<int32_t*>(grown);
      heap_capacity_ = n;
    }
    return heap_;
  }

 private:
  int32_t inline_[kInlinePoints];
  int32_t* heap_ = nullptr;
  int32_t heap_capacity_ = 0;
};

}  // namespace

FaceRef FindSharedFace(DocumentRef kept_document, VertexRef start, VertexRef end) {
  FaceRef result;
  if (kept_document == nullptr) return result;
  if (start.object != end.object || start.object < 0) return result;
  ObjectRef obj = g_host.MQDoc_GetObject(kept_document, start.object);
  if (obj == nullptr) return result;

  PointBuffer buffer;
  // Every face is read, visible or not; the highest index holding both vertices wins.
  for (int32_t f = 0; f < g_host.MQObj_GetFaceCount(obj); ++f) {
    const int32_t n = g_host.MQObj_GetFacePointCount(obj, f);
    if (n <= 0) continue;
    int32_t* points = buffer.Reserve(n);
    if (points == nullptr) continue;  // a point list too long to hold cannot be searched
    g_host.MQObj_GetFacePointArray(obj, f, points);
    bool has_start = false;
    bool has_end = false;
    for (int32_t k = 0; k < n; ++k) {
      has_start |= points[k] == start.vertex;
      has_end |= points[k] == end.vertex;
    }
    if (has_start && has_end) {
      result.object = start.object;
      result.face = f;
    }
  }
  return result;
}

bool SplitSharedQuad(DocumentRef document, FaceRef shared, int32_t start_vertex, int32_t end_vertex,
                     bool cur_obj_only) {
  if (document == nullptr) return false;
  ObjectRef obj = EditableObject(document, shared.object, cur_obj_only);
  if (obj == nullptr) return false;

  const int32_t f = shared.face;
  // A line or triangle already joins any two of its corners; longer faces are not handled.
  if (g_host.MQObj_GetFacePointCount(obj, f) != 4) return false;
  int32_t points[4];
  Coord2 uvs[4];
  uint32_t colors[4];
  g_host.MQObj_GetFacePointArray(obj, f, points);
  // A corner naming a vertex the object does not have would make the host refuse both
  // triangles; the quad must then stay, not leave a hole.
  if (!CornersInRange(points, static_cast<uint32_t>(g_host.MQObj_GetVertexCount(obj)))) {
    return false;
  }
  g_host.MQObj_GetFaceCoordinateArray(obj, f, uvs);
  for (int32_t k = 0; k < 4; ++k) colors[k] = g_host.MQObj_GetFaceVertexColor(obj, f, k);
  const int32_t material = g_host.MQObj_GetFaceMaterial(obj, f);

  for (int32_t i = 0; i < 4; ++i) {
    if (points[i] != start_vertex || points[(i + 2) & 3] != end_vertex) continue;
    EmitDiagonalSplit(obj, f, points, uvs, colors, material, i);
    return true;
  }
  // Neighbouring corners: the edge between them already exists. Nothing changed, so false, and
  // the release sends no repaint or edit notification.
  return false;
}
