/*
 * Copies a document's state by value into plain records and compares single positions and faces
 * bit by bit. RecordDocument walks the object slots and calls RecordFace for each face, so a
 * record keeps its values when the document changes later.
 */
#include "document_record.h"

#include <string.h>

namespace fuzz {

FaceRecord RecordFace(const standin::Object& object, int32_t face) {
  FaceRecord record;
  record.point_count = object.FacePointCount(face);
  record.material = object.FaceMaterial(face);
  record.points = object.FacePoints(face);
  for (int32_t k = 0; k < record.point_count; ++k) {
    record.uvs.push_back(object.FaceCoordinate(face, k));
    record.colors.push_back(object.FaceColor(face, k));
  }
  return record;
}

DocumentRecord RecordDocument(const standin::Document& document) {
  DocumentRecord record;
  record.current_object = document.current_object;
  record.options = document.options;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    ObjectRecord slot = {};
    const standin::Object* object = document.GetObject(i);
    slot.object = object;
    // An empty slot still gets a record, zeroed and with a null object, so that record indexes
    // match object indexes.
    if (object != nullptr) {
      slot.visible = object->visible;
      slot.barred = object->barred;
      slot.color_enabled = object->color_enabled;
      memcpy(slot.color, object->color, sizeof(slot.color));
      slot.reported_face_count = object->reported_face_count;
      slot.positions = object->positions;
      for (int32_t f = 0; f < object->FaceCount(); ++f)
        slot.faces.push_back(RecordFace(*object, f));
    }
    record.slots.push_back(std::move(slot));
  }
  return record;
}

bool SamePosition(const Point3& a, const Point3& b) { return memcmp(&a, &b, sizeof(a)) == 0; }

bool SameFace(const FaceRecord& a, const FaceRecord& b) {
  if (a.point_count != b.point_count || a.material != b.material || a.points != b.points ||
      a.colors != b.colors || a.uvs.size() != b.uvs.size()) {
    return false;
  }
  // The sizes are already known to be equal, so memcmp stays within both arrays. Empty ones skip
  // it, since their data() may be null.
  return a.uvs.empty() || memcmp(a.uvs.data(), b.uvs.data(), a.uvs.size() * sizeof(Coord2)) == 0;
}

}  // namespace fuzz
