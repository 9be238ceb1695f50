// DocumentRecord: a copy of everything a document holds, taken before an event, so that the
// checks can tell afterwards what the event changed, bit for bit.
#pragma once

#include <stdint.h>

#include <vector>

#include "host/document.h"

namespace fuzz {

struct FaceRecord {
  int32_t point_count;
  int32_t material;
  std::vector<int32_t> points;
  std::vector<Coord2> uvs;
  std::vector<uint32_t> colors;
};

struct ObjectRecord {
  const standin::Object* object;  // identity only; null for an empty slot
  int32_t visible, barred;
  int32_t color_enabled;
  float color[3];
  int32_t reported_face_count;
  std::vector<Point3> positions;
  std::vector<FaceRecord> faces;
};

struct DocumentRecord {
  int32_t current_object;
  EditOptions options;
  std::vector<ObjectRecord> slots;
};

DocumentRecord RecordDocument(const standin::Document& document);

FaceRecord RecordFace(const standin::Object& object, int32_t face);

// Bit for bit: NaN equals the same NaN, -0 differs from 0.
bool SameFace(const FaceRecord& a, const FaceRecord& b);
bool SamePosition(const Point3& a, const Point3& b);

}  // namespace fuzz
