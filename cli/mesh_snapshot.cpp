/*
 * Copies a document's objects into plain vectors and counts what was copied. TakeSnapshot fills
 * one entry per object slot, and the two counts sum the entries' positions and faces, hidden
 * objects included.
 */
#include "cli/mesh_snapshot.h"

int64_t MeshSnapshot::VertexCount() const {
  int64_t count = 0;
  for (const ObjectCopy& object : objects) count += static_cast<int64_t>(object.positions.size());
  return count;
}

int64_t MeshSnapshot::FaceCount() const {
  int64_t count = 0;
  for (const ObjectCopy& object : objects) count += static_cast<int64_t>(object.faces.size());
  return count;
}

MeshSnapshot TakeSnapshot(const standin::Document& document, const standin::Scene& scene) {
  MeshSnapshot snapshot;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    // Appended before the null check so that an object's index in the snapshot stays its index in
    // the document, even past empty slots.
    snapshot.objects.emplace_back();
    ObjectCopy& copy = snapshot.objects.back();
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) {
      copy.visible = false;
      continue;
    }
    copy.name = object->name;
    copy.visible = object->visible != 0;
    for (int32_t v = 0; v < object->VertexCount(); ++v) copy.positions.push_back(object->Vertex(v));
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      // Faces without corners are skipped, so later faces move down and a copy's index can differ
      // from the document's face index.
      if (object->FacePointCount(f) == 0) continue;
      FaceCopy face;
      face.points = object->FacePoints(f);
      for (size_t c = 0; c < face.points.size(); ++c) {
        face.colors.push_back(object->FaceColor(f, static_cast<int32_t>(c)));
      }
      face.visible = scene.FaceVisible(*object, f);
      copy.faces.push_back(std::move(face));
    }
  }
  return snapshot;
}
