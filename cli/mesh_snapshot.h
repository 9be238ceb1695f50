// A copy of a document's geometry, taken before the plug-in edits it, for the picture and the
// summary.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "host/document.h"
#include "host/scene.h"

struct FaceCopy {
  std::vector<int32_t> points;
  std::vector<uint32_t> colors;  // per corner, packed
  int32_t visible = 1;           // faces the camera of the scene the copy was taken with
};

struct ObjectCopy {
  std::string name;
  bool visible = true;
  std::vector<Point3> positions;
  std::vector<FaceCopy> faces;  // live faces only, in index order
};

struct MeshSnapshot {
  std::vector<ObjectCopy> objects;  // an empty slot gives an empty, hidden object
  int64_t VertexCount() const;
  int64_t FaceCount() const;
};

MeshSnapshot TakeSnapshot(const standin::Document& document, const standin::Scene& scene);
