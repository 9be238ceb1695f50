// What the summary and the picture need of a document before the plug-in edits it. The mesh
// itself is not copied: the host never moves a vertex, new vertices and faces go past the old
// ones, and a deleted face keeps its corners in place, so the document still holds every old
// vertex and corner after the cut. Only each face slot's corner count, material, fill and facing
// are kept.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/uninit_allocator.h"

struct ObjectState {
  std::string name;
  bool visible = true;
  int32_t vertex_count = 0;
  // Per face slot, each written by TakeSnapshot (so grown without a zero-fill first):
  standin::UninitVector<int32_t> point_counts;  // 0 for an empty slot
  standin::UninitVector<int32_t> materials;     // deleting a face clears its own
  size_t corner_count = 0;                      // entries of the corner arrays
  standin::UninitVector<uint32_t> fills;        // the mean corner colour, 0xRRGGBB order
  standin::UninitVector<uint8_t> facing;        // faces the camera of the scene
  int64_t LiveFaceCount() const;
};

struct MeshSnapshot {
  std::vector<ObjectState> objects;  // an empty slot gives an empty, hidden object
  int64_t VertexCount() const;
  int64_t FaceCount() const;
};

// On up to threads threads (0: every core); the snapshot is the same for any count.
MeshSnapshot TakeSnapshot(const standin::Document& document, const standin::Scene& scene,
                          int threads = 0);

// The mean of a face's corner colours as 0xRRGGBB (red in the high byte, as the picture writes).
uint32_t MeanCornerColor(const standin::Object& object, const standin::Object::FaceSlot& slot);
