/*
 * Reads an object's face chunk into the host's object and records where each face line lies.
 * ReadMqoFaces walks the lines; ReadFaceLine parses one into a FaceLine, sending each attribute
 * through ReadFaceAttribute, and the result is added to a FaceStage. The host's faces are written
 * only after the closing line is reached and the count agrees, so a parse error leaves them
 * untouched. The vertices must be read first, because corner indices are checked against the
 * object's vertex count.
 */
#include "mesh_files/mqo_face_reader.h"

#include <algorithm>
#include <vector>

#include "host/object_builder.h"
#include "mesh_files/color_byte.h"
#include "mesh_files/mqo_uv.h"

namespace {

// A face chunk's faces, in the host's corner order, until they go to the object at once.
struct FaceStage {
  // The first two hold one entry per face; the corner arrays are flat, with one entry per corner
  // and equal lengths, so a single running index serves all three.
  std::vector<int32_t> point_counts, materials, corner_vertices;
  std::vector<Coord2> corner_uvs;
  std::vector<uint32_t> corner_colors;

  void Reserve(size_t faces) {
    point_counts.reserve(faces);
    materials.reserve(faces);
    // Three corners per face is only an estimate; larger faces make the vectors grow.
    corner_vertices.reserve(3 * faces);
    corner_uvs.reserve(3 * faces);
    corner_colors.reserve(3 * faces);
  }
  // uvs and colors may be null: (0, 0) and opaque white.
  void Add(int32_t k, int32_t material, const int32_t* vertices, const Coord2* uvs,
           const uint32_t* colors) {
    point_counts.push_back(k);
    materials.push_back(material);
    corner_vertices.insert(corner_vertices.end(), vertices, vertices + k);
    for (int32_t c = 0; c < k; ++c) {
      // A face without UVs or colours still adds k entries, otherwise the corner arrays would slip
      // against each other for the faces after it.
      corner_uvs.push_back(uvs != nullptr ? uvs[c] : Coord2{0.0f, 0.0f});
      corner_colors.push_back(colors != nullptr ? colors[c] : kNoCornerColor);
    }
  }
  bool WriteInto(standin::Object& object) const {
    standin::ObjectBuilder builder(object);
    // The builder is opened with both totals, which is why the faces are staged first.
    if (!builder.OpenFaces(point_counts.size(), corner_vertices.size())) return false;
    size_t corner = 0;
    for (size_t f = 0; f < point_counts.size(); ++f) {
      builder.AppendFace(point_counts[f], materials[f]);
      for (int32_t c = 0; c < point_counts[f]; ++c, ++corner) {
        builder.AppendCorner(corner_vertices[corner], corner_uvs[corner], corner_colors[corner]);
      }
    }
    builder.Finish();
    return true;
  }
};

// One face line as read, its corners already in the host's order.
struct FaceLine {
  int32_t k = 0;  // corners
  int32_t material = -1;
  int64_t uid = -1;
  bool has_v = false, has_uv = false, has_col = false;
  // Only the first k entries are ever filled, and each array only when its has_ flag is set; the
  // rest is uninitialized.
  int32_t vertices[standin::kMaxFaceCorners];
  Coord2 uvs[standin::kMaxFaceCorners];
  uint32_t colors[standin::kMaxFaceCorners];
};

// k corners' coordinates, in the host's order and with the host's v.
bool ReadUvs(const MqoAttribute& attribute, Coord2* uvs, int32_t k) {
  MqoTokens tokens(attribute.values);
  std::string_view u, v;
  for (int32_t c = 0; c < k; ++c) {
    // The file's corner order is reversed: with k = 4, corners 0, 1, 2, 3 land at 3, 2, 1, 0.
    // Vertices and colours are turned the same way, so each corner keeps its own values.
    Coord2& uv = uvs[k - 1 - c];
    if (!tokens.Next(u) || !ParseFiniteFloat(u, uv.u) || !tokens.Next(v) || !HostVOf(v, uv.v)) {
      return false;
    }
  }
  // A value left over is an error too: exactly 2 * k numbers must be there.
  return !tokens.Next(u);
}

bool ReadCornerVertices(MqoReading& reading, const MqoLine& line, const MqoAttribute& attribute,
                        const standin::Object& object, FaceLine& face) {
  const int32_t k = face.k;
  int64_t values[standin::kMaxFaceCorners];
  if (!MqoReading::ReadInts(attribute, values, k)) {
    return reading.Fail(line.number, "V() needs " + MqoReading::Text(k) + " vertex indices");
  }
  for (int32_t c = 0; c < k; ++c) {
    // Checked while still 64 bits wide, so a huge index cannot be cut down to a valid one by the
    // cast.
    if (values[c] < 0 || values[c] >= object.VertexCount()) {
      return reading.Fail(line.number, "vertex index " + MqoReading::Text(values[c]) +
                                           " is out of range: the object has " +
                                           MqoReading::Text(object.VertexCount()) + " vertices");
    }
    face.vertices[k - 1 - c] = static_cast<int32_t>(values[c]);
  }
  face.has_v = true;
  return true;
}

bool ReadCornerColors(MqoReading& reading, const MqoLine& line, const MqoAttribute& attribute,
                      FaceLine& face) {
  const int32_t k = face.k;
  int64_t values[standin::kMaxFaceCorners];
  if (!MqoReading::ReadInts(attribute, values, k)) {
    return reading.Fail(line.number, "COL() needs " + MqoReading::Text(k) + " colours");
  }
  for (int32_t c = 0; c < k; ++c) {
    if (values[c] < 0 || values[c] > 0xFFFFFFFFll) {
      return reading.Fail(line.number, "a COL() colour is an unsigned 32-bit number");
    }
    face.colors[k - 1 - c] = static_cast<uint32_t>(values[c]);
    // Alpha is the top byte: 0xFF0000FF gives 0xFF and passes, while 0x80FFFFFF gives 0x80 and is
    // noted. The colour is stored with its alpha either way.
    if (values[c] >> 24 != 0xFF) reading.Beyond("colour alpha (COL)");
  }
  face.has_col = true;
  return true;
}

bool ReadFaceAttribute(MqoReading& reading, const MqoLine& line, const MqoAttribute& attribute,
                       const standin::Object& object, int32_t material_count, FaceLine& face) {
  if (Same(attribute.name, "V")) return ReadCornerVertices(reading, line, attribute, object, face);
  if (Same(attribute.name, "COL")) return ReadCornerColors(reading, line, attribute, face);
  if (Same(attribute.name, "M")) {
    int64_t value = 0;
    if (!MqoReading::ReadInts(attribute, &value, 1)) {
      return reading.Fail(line.number, "M() needs one index");
    }
    // -1 is accepted and equals the default of a face without M(); with 3 materials the range is
    // -1 to 2.
    if (value < -1 || value >= material_count) {
      return reading.Fail(line.number, "material index " + MqoReading::Text(value) +
                                           " is out of range: the document has " +
                                           MqoReading::Text(material_count) + " materials");
    }
    face.material = static_cast<int32_t>(value);
  } else if (Same(attribute.name, "UV")) {
    if (!ReadUvs(attribute, face.uvs, face.k)) {
      return reading.Fail(line.number, "UV() needs " + MqoReading::Text(2 * face.k) + " numbers");
    }
    face.has_uv = true;
  } else if (Same(attribute.name, "UID")) {
    // A negative id is refused, since -1 marks a face that has none.
    if (!MqoReading::ReadInts(attribute, &face.uid, 1) || face.uid < 0) {
      return reading.Fail(line.number, "UID() needs one whole number");
    }
    reading.Beyond("face ids (UID)");
  } else {
    // An unknown attribute is noted, not refused, so the face is still read.
    reading.Beyond("face attribute ", attribute.name);
  }
  return true;
}

bool ReadFaceLine(MqoReading& reading, const MqoLine& line, const standin::Object& object,
                  int32_t material_count, FaceLine& face) {
  MqoTokens tokens(line);
  std::string_view corners_text;
  int64_t corners = 0;
  if (!tokens.Next(corners_text) || !ParseInt64(corners_text, corners)) {
    return reading.Fail(line.number, "a face line starts with its number of corners");
  }
  if (corners < 2) return reading.Fail(line.number, "a face has at least 2 corners");
  // Must come before any attribute is read: k corners are written into arrays of kMaxFaceCorners
  // entries.
  if (corners > standin::kMaxFaceCorners) {
    return reading.Fail(line.number, "a face has more than " +
                                         MqoReading::Text(standin::kMaxFaceCorners) + " corners");
  }
  // Set ahead of the loop because V, UV and COL take their number of values from it; the
  // attributes themselves may then come in any order.
  face.k = static_cast<int32_t>(corners);
  MqoAttributes attributes(tokens.Rest());
  MqoAttribute attribute;
  while (attributes.Next(attribute)) {
    if (!ReadFaceAttribute(reading, line, attribute, object, material_count, face)) return false;
  }
  if (!attributes.ok()) return reading.Fail(line.number, "a face attribute is NAME(values)");
  if (!face.has_v) return reading.Fail(line.number, "a face without V()");
  return true;
}

}  // namespace

bool ReadMqoFaces(MqoReading& reading, const MqoLine& open, int32_t material_count,
                  standin::Object& object, MqoObjectRecord& record) {
  if (!record.vertices.present) return reading.Fail(open.number, "faces before the vertex chunk");
  if (!reading.BeginChunk(open, record.faces, "face")) return false;
  int64_t count = 0;
  if (!reading.ReadCount(open, record.faces.count, count)) return false;
  MqoLines& lines = reading.lines();
  // The count comes from the file, so the reservation is also bounded by what is left to read:
  // with 800 left, at most 101 faces are reserved, whatever the header claims.
  const size_t room = static_cast<size_t>(std::min<uint64_t>(count, lines.Left() / 8 + 1));
  // Staged, then written through the host's builder once the count of corners is known.
  FaceStage stage;
  stage.Reserve(room);
  record.face_lines.reserve(room + 1);
  MqoLine line, first;
  bool seen_first = false;
  int64_t seen = 0;
  for (;;) {
    if (!lines.Next(line)) return reading.Unclosed(open);
    if (line.Blank()) continue;
    if (line.Closes()) break;
    if (!seen_first) first = line, seen_first = true;
    // Tested before the line is parsed, so a surplus line is reported as such even if it is
    // malformed.
    if (seen == count) {
      return reading.Fail(line.number, "more faces than the count " + MqoReading::Text(count));
    }
    ++seen;
    // Made anew for each line, so that no flag, material or id carries over from the face before.
    FaceLine face;
    if (!ReadFaceLine(reading, line, object, material_count, face)) return false;
    // One face with UVs is enough to set this for the object, and likewise for colours.
    record.faces_have_uv |= face.has_uv;
    record.faces_have_colors |= face.has_col;
    if (face.uid >= 0 || !record.face_ids.empty()) {
      // Ids are stored from the first UID on, with -1 filled in for the faces before it: if faces
      // 0 and 1 have none and face 2 has UID(7), the list becomes -1, -1, 7. This relies on
      // face_lines not yet holding the current face.
      record.face_ids.resize(record.face_lines.size(), -1);
      record.face_ids.push_back(face.uid);
    }
    record.face_lines.push_back(line.begin);
    stage.Add(face.k, face.material, face.vertices, face.has_uv ? face.uvs : nullptr,
              face.has_col ? face.colors : nullptr);
  }
  if (seen != count) return reading.CountsDisagree(open, count, seen, "faces");
  if (!stage.WriteInto(object)) return reading.Fail(open.number, "more faces than the host holds");
  MqoReading::EndChunk(record.faces, line, seen_first, first);
  // The closing line's start ends the list, so n faces give n + 1 entries and the last face has an
  // end like the others.
  record.face_lines.push_back(line.begin);
  return true;
}
