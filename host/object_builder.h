// [SECTION] ObjectBuilder: an object's vertices and faces written in bulk.
//
// Readers fill an Object through this door, never through its arrays: room is made once, then
// vertices and faces are written at a cursor, and the builder keeps the reference counts and the
// face slots in step with the corners. One builder at a time per object; Finish ends it.
#pragma once

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "frame/host_interface.h"
#include "host/host_export.h"
#include "host/object.h"

namespace standin {

class STANDIN_API ObjectBuilder {
 public:
  explicit ObjectBuilder(Object& object);  // writes after what object holds already
  ObjectBuilder(const ObjectBuilder&) = delete;
  ObjectBuilder& operator=(const ObjectBuilder&) = delete;

  // Capacity for this many vertices, faces and corners in all: what is written next and what
  // later edits add. Nothing is touched, so room that is never used costs no memory.
  void Reserve(size_t vertex_count, size_t face_count, size_t corner_count);

  // Vertices come before the faces that name them.
  // The object's vertex list becomes positions, taken whole; the object must have none yet.
  void TakeVertices(std::vector<Point3>&& positions);
  int32_t AppendVertex(Point3 position);  // its index; -1 when the host can hold no more
  bool AppendVertices(const Point3* positions, size_t count);  // false (none added) when full
  // The vertex list becomes positions; every face must name only vertices inside it. The
  // reference counts are counted again from the faces by Finish.
  void ReplaceVertices(std::vector<Point3>&& positions);

  // Space for face_count faces of corner_count corners in all, each written next as one
  // AppendFace and its AppendCorner calls. false (nothing changed) past the host's limits of
  // 2^31 - 1 faces and 2^32 - 1 corners.
  bool OpenFaces(size_t face_count, size_t corner_count);
  // The same, the corner vertices written over the storage of corner_vertices, taken as it is
  // (its size is the corner count; the object holds no corners yet). A caller reading its
  // corners from that list through a pointer kept from before may go on reading each corner
  // until it writes it.
  bool OpenFaces(size_t face_count, UninitVector<int32_t>&& corner_vertices);

  // A face of point_count corners (1 to kMaxFaceCorners); its corners follow.
  void AppendFace(int32_t point_count, int32_t material) {
    assert(point_count >= 1 && point_count <= kMaxFaceCorners &&
           "a face has too few or many corners");
    assert(next_face_ < face_end_ && "AppendFace past what OpenFaces made room for");
    faces_[next_face_++] = Object::FaceSlot{next_corner_, point_count, material};
  }
  // vertex is an index below VertexCount(); the uv and colour are the corner's own.
  void AppendCorner(int32_t vertex, Coord2 uv, uint32_t color) {
    assert(next_corner_ < corner_end_ && "AppendCorner past what OpenFaces made room for");
    assert(static_cast<uint32_t>(vertex) < vertex_count_ && "a corner names a missing vertex");
    corner_vertices_[next_corner_] = vertex;
    corner_uvs_[next_corner_] = uv;
    corner_colors_[next_corner_] = color;
    ++next_corner_;
    ++ref_counts_[vertex];
  }

  // Writes faces and corners of the opened space from several threads at once: each writer
  // starts at a face and a corner of its own (counted from the start of the opened space) and
  // writes faces and corners there as AppendFace and AppendCorner would, never past its range.
  // The reference counts are shared, so each is raised atomically.
  class RangeWriter {
   public:
    void AppendFace(int32_t point_count, int32_t material) {
      assert(point_count >= 1 && point_count <= kMaxFaceCorners &&
             "a face has too few or many corners");
      *face_++ = Object::FaceSlot{corner_, point_count, material};
    }
    void AppendCorner(int32_t vertex, Coord2 uv, uint32_t color) {
      corner_vertices_[corner_] = vertex;
      corner_uvs_[corner_] = uv;
      corner_colors_[corner_] = color;
      ++corner_;
      __atomic_fetch_add(&ref_counts_[vertex], 1, __ATOMIC_RELAXED);
    }

   private:
    friend class ObjectBuilder;
    int32_t* ref_counts_ = nullptr;
    Object::FaceSlot* face_ = nullptr;
    int32_t* corner_vertices_ = nullptr;
    Coord2* corner_uvs_ = nullptr;
    uint32_t* corner_colors_ = nullptr;
    uint32_t corner_ = 0;
  };
  // Safe to call from several threads; the writers together must write the whole opened space,
  // and WrittenInRanges says so once they are done.
  RangeWriter WriterAt(size_t face, size_t corner) const;
  // Every writer has finished: the opened space is written.
  void WrittenInRanges();

  // Every opened face and corner must have been written.
  void Finish();

 private:
  bool Open(size_t face_count, size_t first_corner, size_t corner_count);

  Object& object_;
  bool recount_ = false;  // the vertices were replaced: count every face's corners again
  // Cursors into the object's arrays, valid from OpenFaces to Finish.
  Object::FaceSlot* faces_ = nullptr;
  int32_t* corner_vertices_ = nullptr;
  Coord2* corner_uvs_ = nullptr;
  uint32_t* corner_colors_ = nullptr;
  int32_t* ref_counts_ = nullptr;
  uint32_t vertex_count_ = 0;
  size_t next_face_ = 0, face_end_ = 0;
  uint32_t next_corner_ = 0, corner_end_ = 0;
};

}  // namespace standin
