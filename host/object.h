// [SECTION] Object: one mesh of the stand-in host's document.
//
// Vertex and face slots are contiguous arrays; a face's corners live in shared corner arrays, so a
// million faces cost a few flat allocations, not a node each. Deleting a face empties its slot
// and changes no other index; a new face takes the next index past all slots.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "host/host_export.h"
#include "host/uninit_allocator.h"

namespace standin {

// The most corners a face of the document may have; readers refuse a face of more.
constexpr int32_t kMaxFaceCorners = 255;

class STANDIN_API Object {
 public:
  explicit Object(std::string object_name = std::string());

  std::string name;
  int32_t visible = 1;  // MQObj_GetVisible
  int32_t barred = 0;   // MQObj_GetIntValue(259)

  // Drawing-object colour, as the plug-in sets it through value 513.
  float color[3] = {0.0f, 0.0f, 0.0f};
  int32_t color_enabled = 0;

  // Fault injection: when >= 0, MQObj_GetFaceCount answers this instead of the real count.
  int32_t reported_face_count = -1;

  // Vertices.
  int32_t AddVertex(Point3 position);
  int32_t VertexCount() const;
  Point3 Vertex(int32_t vertex) const;  // (0, 0, 0) outside the range
  void SetVertex(int32_t vertex, Point3 position);
  int32_t VertexRefCount(int32_t vertex) const;  // corners naming the vertex; constant time
  // Drops every vertex from keep_count on (the faces that name them stay, as in a corrupt host).
  void TruncateVertices(int32_t keep_count);

  // Faces. uvs and colors may be null: (0, 0) and 0xFFFFFFFF per corner.
  int32_t AddFace(int32_t count, const int32_t* vertices, int32_t material = 0,
                  const Coord2* uvs = nullptr, const uint32_t* colors = nullptr);
  int32_t AddFace(std::initializer_list<int32_t> vertices, int32_t material = 0);
  bool DeleteFace(int32_t face);  // false for an empty or missing slot
  int32_t FaceCount() const;      // slots, empty ones included
  // What MQObj_GetFaceCount answers: reported_face_count when set, else FaceCount().
  int32_t ReportedFaceCount() const {
    return reported_face_count >= 0 ? reported_face_count : static_cast<int32_t>(faces.size());
  }
  int32_t FacePointCount(int32_t face) const;  // 0 for an empty or missing slot
  std::vector<int32_t> FacePoints(int32_t face) const;
  Coord2 FaceCoordinate(int32_t face, int32_t corner) const;
  uint32_t FaceColor(int32_t face, int32_t corner) const;
  int32_t FaceMaterial(int32_t face) const;
  void SetFaceMaterial(int32_t face, int32_t material);
  void SetFaceCoordinates(int32_t face, const Coord2* uvs);  // point-count entries
  void SetFaceColor(int32_t face, int32_t corner, uint32_t packed);
  int32_t LiveFaceCount() const;  // faces with at least one point
  // Bytes the object holds, itself and its arrays as allocated: what a copy of it keeps.
  size_t StorageBytes() const;

  ObjectRef handle() { return reinterpret_cast<ObjectRef>(this); }
  static Object* From(ObjectRef ref) { return reinterpret_cast<Object*>(ref); }

  // Raw storage, read by the host functions in host/exports_*.cpp and written in bulk only
  // through ObjectBuilder (host/object_builder.h), which keeps ref_counts in step.
  struct FaceSlot {
    uint32_t first_corner;  // index into the corner arrays
    int32_t point_count;    // 0: empty slot
    int32_t material;
  };
  std::vector<Point3> positions;
  std::vector<int32_t> ref_counts;
  // The face and corner arrays the builder opens grow unwritten: it writes every slot it opens.
  UninitVector<FaceSlot> faces;
  UninitVector<int32_t> corner_vertices;
  UninitVector<Coord2> corner_uvs;
  UninitVector<uint32_t> corner_colors;
};

// index < values.size(), compared in bytes: no division by a record size such as 12. In 64
// bits, so that no index wraps around in a 32-bit process.
template <typename T, typename Allocator>
inline bool InRange(const std::vector<T, Allocator>& values, int32_t index) {
  return static_cast<uint64_t>(static_cast<uint32_t>(index)) * sizeof(T) <
         static_cast<uint64_t>(values.end() - values.begin()) * sizeof(T);
}

}  // namespace standin
