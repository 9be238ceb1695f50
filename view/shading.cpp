/*
 * Turns the shading a mesh file states into normals per corner. ShadingOf reduces both kinds of
 * file to one ObjectShading: a document object gets a single key for all its faces and an angle
 * limit, an OBJ object gets a key per face, no angle limit and perhaps normals of its own.
 * CornerNormals then works from that alone: it lists the smoothed faces around each vertex it
 * needs, computes their normals once, and sums the fitting ones at each corner.
 */
#include "view/shading.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr float kNoNormal = NAN;
constexpr float kDefaultFacetDegrees = 59.5f;  // a document's facet angle when it names none

// Newell's normal of a face: its area twice over in length, for any polygon.
Point3 FaceNormal(const standin::Object& object, const standin::Object::FaceSlot& slot) {
  // Summed in double so that small faces far from the origin keep their precision. A unit square
  // in the xy plane, counterclockwise from the origin, gives (0, 0, 2): twice its area of 1.
  double n[3] = {0.0, 0.0, 0.0};
  for (int32_t c = 0; c < slot.point_count; ++c) {
    const Point3 a = object.Vertex(object.corner_vertices[slot.first_corner + c]);
    const Point3 b =
        object.Vertex(object.corner_vertices[slot.first_corner + (c + 1) % slot.point_count]);
    n[0] += (double{a.y} - b.y) * (double{a.z} + b.z);
    n[1] += (double{a.z} - b.z) * (double{a.x} + b.x);
    n[2] += (double{a.x} - b.x) * (double{a.y} + b.y);
  }
  return {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
}

float Length(Point3 p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// A document object's `shading` (0 flat) and `facet` lines, from its `Object` line up to its
// first chunk.
void ReadDocumentShading(const std::string& bytes, size_t chunk, bool& smooth, float& facet) {
  // The search runs backwards from the chunk, so it finds the nearest "Object" before it and the
  // lines of earlier objects are not read.
  size_t start = bytes.rfind("Object", chunk);
  if (start == std::string::npos) start = 0;
  smooth = true;
  facet = kDefaultFacetDegrees;
  for (size_t at = start; at < chunk;) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos || end > chunk) end = chunk;
    const size_t word = bytes.find_first_not_of(" \t", at);
    // A blank line has its first other character at the newline or beyond, so it is passed over
    // here.
    if (word < end) {
      const std::string line = bytes.substr(word, end - word);
      if (line.rfind("shading ", 0) == 0) smooth = std::atoi(line.c_str() + 8) != 0;
      if (line.rfind("facet ", 0) == 0) facet = std::strtof(line.c_str() + 6, nullptr);
    }
    at = end + 1;
  }
}

}  // namespace

ObjectShading ShadingOf(const MeshFile& file, int32_t slot) {
  ObjectShading shading;
  if (file.format == MeshFormat::kMqo) {
    for (const MqoObjectRecord& record : file.kept.objects) {
      if (record.slot != slot || !record.vertices.present) continue;
      bool smooth = true;
      float facet = kDefaultFacetDegrees;
      ReadDocumentShading(file.kept.bytes, record.vertices.count.begin, smooth, facet);
      // The untouched defaults mean flat: no face keys, and key 0 for every slot past them.
      if (!smooth) return shading;
      // face_keys stays empty, so each face, including those added later, takes this one key and
      // the angle alone decides what is smoothed.
      shading.key_past_end = 1;
      // Kept as a cosine to compare with dot products directly: 59.5 degrees gives about 0.508,
      // and a larger angle gives a smaller cosine.
      shading.facet_cos = std::cos(facet * 3.14159265f / 180.0f);
    }
    return shading;
  }
  if (slot < 0 || static_cast<size_t>(slot) >= file.materials.objects.size()) return shading;
  const ObjObjectExtras& extras = file.materials.objects[slot];
  for (int32_t index : extras.face_smoothing) {
    const bool on = index >= 0 &&
                    static_cast<size_t>(index) < file.materials.smoothing_texts.size() &&
                    file.materials.smoothing_texts[index] != "off" &&
                    file.materials.smoothing_texts[index] != "0";
    // Shifted by one because 0 is taken for flat: index 0 becomes key 1, while -1, "off" and "0"
    // become 0.
    shading.face_keys.push_back(on ? static_cast<uint32_t>(index) + 1 : 0u);
  }
  // This points into file, which must outlive the returned shading and keep these normals in
  // place.
  if (!extras.corner_normals.empty()) shading.file_normals = &extras.corner_normals;
  return shading;
}

std::vector<Point3> CornerNormals(const standin::Object& object, const ObjectShading& shading,
                                  int32_t slot_from) {
  const int32_t slots = object.FaceCount();
  bool smoothed = shading.key_past_end != 0 || shading.file_normals != nullptr;
  for (uint32_t k : shading.face_keys) smoothed = smoothed || k != 0;
  // Callers must read an empty result as flat at every corner, since it holds no entry per corner.
  if (!smoothed) return std::vector<Point3>();  // flat throughout: no work per face
  auto key = [&shading](int32_t f) {
    return static_cast<size_t>(f) < shading.face_keys.size() ? shading.face_keys[f]
                                                             : shading.key_past_end;
  };
  // The smoothed faces about each vertex the asked corners name, and their normals: a cut's
  // change asks for a few, so only those vertices get a list.
  const size_t vertices = static_cast<size_t>(object.VertexCount());
  // Maps a vertex to its list in around; -1 marks one that no asked corner names.
  std::vector<int32_t> list_of(vertices, -1);
  std::vector<std::vector<int32_t>> around;
  for (int32_t f = slot_from; f < slots; ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const int32_t v = object.corner_vertices[slot.first_corner + c];
      if (static_cast<size_t>(v) < vertices && list_of[v] < 0) {
        list_of[v] = static_cast<int32_t>(around.size());
        around.emplace_back();
      }
    }
  }
  std::vector<Point3> normals(slots, Point3{0.0f, 0.0f, 0.0f});
  // Starts at 0, not slot_from: older faces that share a vertex with an asked face count towards
  // its normal too.
  for (int32_t f = 0; f < slots; ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    if (slot.point_count < 3 || key(f) == 0) continue;
    bool needed = false;
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const int32_t v = object.corner_vertices[slot.first_corner + c];
      if (static_cast<size_t>(v) >= vertices || list_of[v] < 0) continue;
      around[list_of[v]].push_back(f);
      needed = true;
    }
    if (needed) normals[f] = FaceNormal(object, slot);
  }
  std::vector<Point3> out;
  for (int32_t f = slot_from; f < slots; ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    const float own = Length(normals[f]);
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const size_t corner = slot.first_corner + c;
      const std::vector<Point3>* given = shading.file_normals;
      if (given != nullptr && corner < given->size() && std::isfinite((*given)[corner].x)) {
        out.push_back((*given)[corner]);
        continue;
      }
      const int32_t v = object.corner_vertices[corner];
      // A face without area has no direction to compare, so it is flat whatever its key. A
      // negative vertex index turns huge in the cast and fails the bound as well.
      if (slot.point_count < 3 || key(f) == 0 || !(own > 0.0f) ||
          static_cast<size_t>(v) >= vertices) {
        out.push_back({kNoNormal, 0.0f, 0.0f});
        continue;
      }
      Point3 sum = {0.0f, 0.0f, 0.0f};
      // list_of[v] cannot be -1 here: the first loop gave every valid vertex of the slots from
      // slot_from on a list.
      for (int32_t g : around[list_of[v]]) {
        const Point3 n = normals[g];
        const float length = Length(n);
        if (key(g) != key(f) || !(length > 0.0f)) continue;
        const float cosine =
            (n.x * normals[f].x + n.y * normals[f].y + n.z * normals[f].z) / (length * own);
        // The face itself always counts, even if rounding puts its cosine just under the limit.
        // With a limit of 0.508, a neighbour at 45 degrees (0.707) is blended in and one at 90
        // degrees (0) is left out.
        if (g != f && cosine < shading.facet_cos) continue;
        sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
      }
      // The sum is not scaled to length one: two coplanar unit squares give (0, 0, 4).
      out.push_back(sum);
    }
  }
  return out;
}
