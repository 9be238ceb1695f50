/*
 * Takes one input through read, write, grow, write and read again, and returns at the first
 * promise that fails. Soundness runs straight after the first read, because the later steps
 * dereference objects without a null test of their own. The MqoDocument filled by that read is
 * handed to both writes, and its object records name the slots that may grow. Difference then
 * holds the grown document against its second reading.
 */
#include "mqo_input_check.h"

#include <cstring>
#include <vector>

#include "mesh_files/mqo_reader.h"
#include "mesh_files/mqo_writer.h"

namespace fuzz {

namespace {

// Stops at the first fault, so the message names the lowest object and face at fault. A null slot
// counts as a fault too, which is what lets CheckMqoInput and Difference dereference this
// document's objects.
std::string Soundness(const standin::Document& document, int32_t material_count) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) return "object " + std::to_string(i) + " is missing";
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      const std::string at = "object " + std::to_string(i) + ", face " + std::to_string(f);
      for (int32_t v : object->FacePoints(f)) {
        if (v < 0 || v >= object->VertexCount()) return at + " names vertex " + std::to_string(v);
      }
      const int32_t material = object->FaceMaterial(f);
      // Index -1 is accepted beside the real ones: with 2 materials -1, 0 and 1 pass and 2 fails;
      // with none, only -1 passes.
      if (material < -1 || material >= material_count) return at + " names a missing material";
    }
  }
  return "";
}

// Pairs objects, vertices, faces and corners by index, so a change of order counts as a
// difference. Each count is compared before the loop that relies on it.
std::string Difference(const standin::Document& a, const standin::Document& b) {
  if (a.ObjectCount() != b.ObjectCount()) return "object counts differ";
  for (int32_t i = 0; i < a.ObjectCount(); ++i) {
    const standin::Object& x = *a.GetObject(i);
    const standin::Object& y = *b.GetObject(i);
    const std::string at = "object " + std::to_string(i) + ": ";
    if (x.name != y.name || x.visible != y.visible || x.barred != y.barred) return at + "state";
    // By value: a new vertex at -0 is written as 0.
    if (x.positions.size() != y.positions.size()) return at + "vertex counts";
    for (size_t v = 0; v < x.positions.size(); ++v) {
      const Point3 p = x.positions[v], q = y.positions[v];
      if (p.x != q.x || p.y != q.y || p.z != q.z) return at + "vertex " + std::to_string(v);
    }
    if (x.FaceCount() != y.FaceCount()) return at + "face counts";
    for (int32_t f = 0; f < x.FaceCount(); ++f) {
      if (x.FacePoints(f) != y.FacePoints(f) || x.FaceMaterial(f) != y.FaceMaterial(f)) {
        return at + "face " + std::to_string(f);
      }
      for (int32_t c = 0; c < x.FacePointCount(f); ++c) {
        const Coord2 p = x.FaceCoordinate(f, c), q = y.FaceCoordinate(f, c);
        // Coordinates are compared by their bits, unlike positions: 0 and -0 differ here, while a
        // NaN equals a NaN of the same bits.
        if (std::memcmp(&p, &q, sizeof(p)) != 0 || x.FaceColor(f, c) != y.FaceColor(f, c)) {
          return at + "face " + std::to_string(f) + " corner " + std::to_string(c);
        }
      }
    }
  }
  return "";
}

}  // namespace

std::string CheckMqoInput(const uint8_t* data, size_t size) {
  standin::Document document;
  ObjMaterials materials;
  MqoDocument kept;
  std::string error;
  if (!ReadMqoBytes("in.mqo", reinterpret_cast<const char*>(data), size, document, materials, kept,
                    error)) {
    if (error.empty()) return "a failed read without an error line";
    if (document.ObjectCount() != 0) return "a failed read left objects: " + error;
    return "";
  }
  const int32_t material_count = static_cast<int32_t>(materials.names.size());
  std::string fault = Soundness(document, material_count);
  if (!fault.empty()) return fault;

  std::string written;
  if (!WriteMqoOver(document, kept, written, error)) return "an uncut document refused: " + error;
  // The size test keeps memcmp away from an empty input, whose data pointer may be null.
  if (written.size() != size || (size > 0 && std::memcmp(written.data(), data, size) != 0)) {
    return "an uncut document did not come back byte for byte";
  }

  // Grow what can grow: a vertex at the first one's place, and a face over the first face's
  // corners (a line where there is no face), both with default coordinates and colours.
  for (const MqoObjectRecord& record : kept.objects) {
    standin::Object& object = *document.GetObject(record.slot);
    // A skipped object stays as it was read, and Difference still compares it at the end.
    if (!record.unextendable.empty() || !record.vertices.present || !record.faces.present) {
      continue;
    }
    const int32_t added = object.AddVertex(object.Vertex(0));
    // The corners are held in a vector of their own while AddFace changes the object. In an object
    // without faces, if the new vertex is 8, they are {8, 8}: a face of two points.
    std::vector<int32_t> corners =
        object.FaceCount() > 0 ? object.FacePoints(0) : std::vector<int32_t>{added, added};
    object.AddFace(static_cast<int32_t>(corners.size()), corners.data(),
                   object.FaceCount() > 0 ? object.FaceMaterial(0) : -1);
  }
  // The same `kept` as in the first write, now with a document that has more than the source did.
  if (!WriteMqoOver(document, kept, written, error)) return "a grown document refused: " + error;
  standin::Document again;
  ObjMaterials again_materials;
  MqoDocument again_kept;
  if (!ReadMqoBytes("grown.mqo", written.data(), written.size(), again, again_materials, again_kept,
                    error)) {
    return "a grown document does not read back: " + error;
  }
  return Difference(document, again);
}

}  // namespace fuzz
