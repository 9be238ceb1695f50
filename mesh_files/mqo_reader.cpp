#include "mesh_files/mqo_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "host/object_builder.h"
#include "mesh_files/color_byte.h"
#include "mesh_files/mqo_text.h"
#include "mesh_files/mqo_uv.h"
#include "mesh_files/regular_file.h"

namespace {

// A face chunk's faces, in the host's corner order, until they go to the object at once.
struct FaceStage {
  std::vector<int32_t> point_counts, materials, corner_vertices;
  std::vector<Coord2> corner_uvs;
  std::vector<uint32_t> corner_colors;

  void Reserve(size_t faces) {
    point_counts.reserve(faces);
    materials.reserve(faces);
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
      corner_uvs.push_back(uvs != nullptr ? uvs[c] : Coord2{0.0f, 0.0f});
      corner_colors.push_back(colors != nullptr ? colors[c] : kNoCornerColor);
    }
  }
  bool WriteInto(standin::Object& object) const {
    standin::ObjectBuilder builder(object);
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

class Reader {
 public:
  Reader(const std::string& name, const MqoDocument& kept, standin::Document& document,
         ObjMaterials& materials, MqoDocument& out)
      : name_(name), lines_(kept.bytes), document_(document), materials_(materials), out_(out) {}

  bool Run() {
    MqoLine line;
    if (!lines_.Next(line) || line.Text() != kMqoFirstLine) {
      return Fail(1, std::string("not a document: its first line is not '") + kMqoFirstLine + "'");
    }
    if (!lines_.Next(line) || !CheckFormat(line)) {
      return error_.empty() ? Fail(2, "no 'Format' line") : false;
    }
    while (lines_.Next(line)) {
      if (line.Blank()) continue;
      if (line.Closes()) return Fail(line.number, "'}' closes no chunk");
      const std::string word = line.Word();
      if (Same(word, "Eof")) return true;
      if (line.Binary()) {
        if (!SkipRaw(line)) return false;
        Beyond(word);
      } else if (Same(word, "Object") && line.Opens()) {
        if (!ReadObject(line)) return false;
      } else if (Same(word, "Material") && line.Opens()) {
        if (!ReadMaterials(line)) return false;
      } else {
        if (line.Opens() && !SkipChunk(line)) return false;
        if (!Same(word, "CodePage")) Beyond(word);
        if (Same(word, "IncludeXml")) {
          MqoTokens tokens(line);
          std::string_view file;
          tokens.Next(file);
          if (tokens.Next(file) && file.size() >= 2 && file.front() == '"' && file.back() == '"') {
            out_.include_xml = std::string(file.substr(1, file.size() - 2));
          }
        }
      }
    }
    return Fail(lines_.number(), "the document ends without 'Eof'");
  }

  const std::string& error() const { return error_; }

 private:
  bool Fail(size_t line, const std::string& what) {
    error_ = name_ + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  // Names what OBJ has no place for, once; it runs per face, so it allocates only what is new.
  void Beyond(std::string_view what, std::string_view detail = std::string_view()) {
    auto& list = out_.beyond_obj;
    const size_t size = what.size() + detail.size();
    for (const std::string& noted : list) {
      if (noted.size() == size && noted.compare(0, what.size(), what) == 0 &&
          noted.compare(what.size(), detail.size(), detail) == 0) {
        return;
      }
    }
    list.push_back(std::string(what).append(detail));
  }

  bool CheckFormat(const MqoLine& line) {
    MqoTokens tokens(line);
    std::string_view format, kind, ver, version;
    if (!tokens.Next(format) || !Same(format, "Format") || !tokens.Next(kind)) {
      return Fail(line.number, "the second line is not 'Format Text Ver 1.x'");
    }
    if (Same(kind, "Compress")) {
      return Fail(line.number, "a compressed document: only text documents are read");
    }
    if (!Same(kind, "Text")) return Fail(line.number, "unknown format '" + std::string(kind) + "'");
    if (!tokens.Next(ver) || !Same(ver, "Ver") || !tokens.Next(version)) {
      return Fail(line.number, "no version on the 'Format' line");
    }
    const size_t dot = version.find('.');
    if (version.substr(0, dot) != "1" || dot == std::string_view::npos ||
        dot + 1 == version.size() ||
        !std::all_of(version.begin() + dot + 1, version.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      return Fail(line.number, "unknown version '" + std::string(version) + "'");
    }
    return true;
  }

  // Past a binary line's raw bytes.
  bool SkipRaw(const MqoLine& line) {
    const uint64_t size = line.BinarySize();
    if (size > lines_.Left()) {
      return Fail(line.number, "truncated binary data: " + std::to_string(size) +
                                   " bytes announced, " + std::to_string(lines_.Left()) + " left");
    }
    lines_.Skip(static_cast<size_t>(size));
    return true;
  }

  // Past the chunk that `open` starts, nested chunks and raw bytes included.
  bool SkipChunk(const MqoLine& open) {
    size_t depth = 1;
    MqoLine line;
    while (depth > 0) {
      if (!lines_.Next(line)) return Unclosed(open);
      if (line.Closes()) {
        --depth;
      } else if (line.Binary()) {
        if (!SkipRaw(line)) return false;
      } else if (line.Opens()) {
        ++depth;
      }
    }
    return true;
  }

  bool Unclosed(const MqoLine& open) {
    return Fail(open.number, "the chunk '" + open.Word() + "' opened here is never closed");
  }

  bool ReadCount(const MqoLine& line, MqoSpan& span, int64_t& count) {
    MqoTokens tokens(line);
    std::string_view word, number;
    tokens.Next(word);
    if (!tokens.Next(number) || !ParseInt64(number, count) || count < 0) {
      return Fail(line.number, "'" + std::string(word) + "' needs a count");
    }
    span = lines_.SpanOf(number);
    return true;
  }

  bool ReadMaterials(const MqoLine& open) {
    MqoSpan span;
    int64_t count = 0;
    if (!ReadCount(open, span, count)) return false;
    MqoLine line;
    int64_t seen = 0;
    std::vector<std::string> settings;  // attributes other than col and tex, in order
    for (;;) {
      if (!lines_.Next(line)) return Unclosed(open);
      if (line.Blank()) continue;
      if (line.Closes()) break;
      if (seen == count) return Fail(line.number, "more materials than the count " + Text(count));
      ++seen;
      MqoTokens tokens(line);
      std::string_view name;
      if (!tokens.Next(name) || name.size() < 2 || name.front() != '"' || name.back() != '"') {
        return Fail(line.number, "a material line starts with its quoted name");
      }
      materials_.names.emplace_back(name.substr(1, name.size() - 2));
      uint32_t color = 0xFFFFFFFFu;
      MaterialLook look;
      look.described = true;
      MqoAttribute attribute;
      MqoAttributes attributes(tokens.Rest());
      while (attributes.Next(attribute)) {
        if (Same(attribute.name, "tex")) {
          const std::string_view file = attribute.values;
          if (file.size() >= 2 && file.front() == '"' && file.back() == '"') {
            look.texture = std::string(file.substr(1, file.size() - 2));
          }
          continue;
        }
        if (!Same(attribute.name, "col")) {
          if (std::find(settings.begin(), settings.end(), attribute.name) == settings.end()) {
            settings.emplace_back(attribute.name);
          }
          continue;
        }
        float rgba[4];
        if (!ReadFloats(attribute, rgba, 4)) {
          return Fail(line.number, "col() of a material needs four numbers");
        }
        std::copy(rgba, rgba + 4, look.rgba);
        color = NearestColorByte(rgba[0]) | NearestColorByte(rgba[1]) << 8 |
                NearestColorByte(rgba[2]) << 16 | NearestColorByte(rgba[3]) << 24;
      }
      if (!attributes.ok()) return Fail(line.number, "unbalanced '(' in a material line");
      out_.material_colors.push_back(color);
      out_.material_looks.push_back(std::move(look));
    }
    // A material's colour and texture are carried to OBJ; the rest is named.
    if (!settings.empty()) {
      std::string names;
      for (const std::string& name : settings) names += (names.empty() ? "" : ", ") + name;
      Beyond("material settings (" + names + ")");
    }
    if (seen != count) {
      return Fail(open.number, "the count " + Text(count) + " announces more materials than the " +
                                   Text(seen) + " given");
    }
    return true;
  }

  bool ReadObject(const MqoLine& open) {
    MqoTokens tokens(open);
    std::string_view word, name;
    tokens.Next(word);
    tokens.Next(name);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
      name = name.substr(1, name.size() - 2);
    } else if (name == "{") {
      name = std::string_view();
    }
    standin::Object* object = document_.AddObject(std::string(name));
    out_.objects.emplace_back();
    MqoObjectRecord& record = out_.objects.back();
    record.slot = document_.ObjectCount() - 1;
    MqoLine line;
    for (;;) {
      if (!lines_.Next(line)) return Unclosed(open);
      if (line.Blank()) continue;
      if (line.Closes()) break;
      const std::string key = line.Word();
      if (line.Binary()) {
        if (!SkipRaw(line)) return false;
      } else if (Same(key, "vertex") && line.Opens()) {
        if (!ReadVertices(line, *object, record)) return false;
      } else if (Same(key, "BVertex") && line.Opens()) {
        if (!ReadBinaryVertices(line, *object, record)) return false;
      } else if (Same(key, "vertexattr") && line.Opens()) {
        if (!ReadVertexAttributes(line, record)) return false;
      } else if (Same(key, "face") && line.Opens()) {
        if (!ReadFaces(line, *object, record)) return false;
      } else if (line.Opens()) {
        if (!SkipChunk(line)) return false;
        Beyond("object chunk '" + key + "'");
      } else if (Same(key, "visible") || Same(key, "locking")) {
        MqoTokens values(line);
        std::string_view skipped, number;
        values.Next(skipped);
        int64_t value = 0;
        if (!values.Next(number) || !ParseInt64(number, value)) {
          return Fail(line.number, "'" + key + "' needs a number");
        }
        if (Same(key, "visible")) object->visible = value != 0 ? 1 : 0;
        if (Same(key, "locking")) object->barred = value != 0 ? 1 : 0;
        if (object->barred) Beyond("locked objects");
      } else {
        Beyond("object keys");
      }
    }
    if (record.attributes.present && !record.vertex_ids.empty() &&
        record.vertex_ids.size() != static_cast<size_t>(object->VertexCount())) {
      return Fail(record.attributes.line, "vertexattr holds " + Text(record.vertex_ids.size()) +
                                              " ids for " + Text(object->VertexCount()) +
                                              " vertices");
    }
    record.original = *object;
    return true;
  }

  // Starts a geometry chunk's record; false when the object already has one of its kind.
  bool BeginChunk(const MqoLine& open, MqoChunk& chunk, const char* kind) {
    if (chunk.present) return Fail(open.number, std::string("a second ") + kind + " chunk");
    chunk.present = true;
    chunk.line = open.number;
    chunk.eol = std::string(open.Eol());
    chunk.indent = std::string(open.Indent()) + "\t";
    chunk.body.begin = lines_.at();
    return true;
  }

  void EndChunk(MqoChunk& chunk, const MqoLine& close, bool first_inside_seen,
                const MqoLine& first_inside) {
    chunk.body.end = close.begin;
    if (first_inside_seen) chunk.indent = std::string(first_inside.Indent());
  }

  bool ReadVertices(const MqoLine& open, standin::Object& object, MqoObjectRecord& record) {
    if (!BeginChunk(open, record.vertices, "vertex")) return false;
    int64_t count = 0;
    if (!ReadCount(open, record.vertices.count, count)) return false;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(count, lines_.Left() / 6 + 1));
    std::vector<Point3> positions;
    positions.reserve(room);
    record.vertex_lines.reserve(room);
    MqoLine line, first;
    bool seen_first = false;
    int64_t seen = 0;
    for (;;) {
      if (!lines_.Next(line)) return Unclosed(open);
      if (line.Blank()) continue;
      if (line.Closes()) break;
      if (!seen_first) first = line, seen_first = true;
      if (seen == count) return Fail(line.number, "more vertices than the count " + Text(count));
      ++seen;
      MqoTokens tokens(line);
      float xyz[3];
      std::string_view extra;
      for (float& value : xyz) {
        std::string_view number;
        if (!tokens.Next(number) || !ParseFiniteFloat(number, value)) {
          return Fail(line.number, "a vertex is three finite numbers");
        }
      }
      if (tokens.Next(extra)) return Fail(line.number, "a vertex is three finite numbers");
      record.vertex_lines.push_back(line.begin);
      positions.push_back(Point3{xyz[0], xyz[1], xyz[2]});
    }
    if (seen != count) return CountsDisagree(open, count, seen, "vertices");
    standin::ObjectBuilder builder(object);
    builder.TakeVertices(std::move(positions));
    builder.Finish();
    EndChunk(record.vertices, line, seen_first, first);
    return true;
  }

  bool CountsDisagree(const MqoLine& open, int64_t count, int64_t seen, const char* what) {
    return Fail(open.number, "the count " + Text(count) + " disagrees with the " + Text(seen) +
                                 " " + what + " given");
  }

  bool ReadBinaryVertices(const MqoLine& open, standin::Object& object, MqoObjectRecord& record) {
    MqoChunk& chunk = record.vertices;
    if (!BeginChunk(open, chunk, "vertex")) return false;
    chunk.binary = true;
    int64_t count = 0;
    if (!ReadCount(open, chunk.count, count)) return false;
    MqoLine line;
    bool vectors = false;
    for (;;) {
      if (!lines_.Next(line)) return Unclosed(open);
      if (line.Blank()) continue;
      if (line.Closes()) break;
      const std::string word = line.Word();
      if (Same(word, "Vector") && line.Binary() && !vectors) {
        vectors = true;
        int64_t vector_count = 0;
        if (!ReadCount(line, chunk.vector_count, vector_count)) return false;
        const uint64_t size = line.BinarySize();
        // Divided, not multiplied: a count near 2^62 times 12 would wrap around to a small size.
        if (vector_count != count || size % 12u != 0 ||
            size / 12u != static_cast<uint64_t>(count)) {
          return Fail(line.number, "Vector holds " + Text(size) + " bytes for " +
                                       Text(vector_count) + " vectors of a BVertex of " +
                                       Text(count));
        }
        chunk.vector_size = line.BinarySpan();
        if (!SkipRaw(line)) return false;
        chunk.raw = {lines_.at() - static_cast<size_t>(size), lines_.at()};
        const char* raw = lines_.bytes().data() + chunk.raw.begin;
        std::vector<Point3> positions(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
          float xyz[3];
          std::memcpy(xyz, raw + i * 12, 12);  // little-endian, as the host
          if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
            return Fail(line.number, "vector " + Text(i) + " is not three finite numbers");
          }
          positions[static_cast<size_t>(i)] = Point3{xyz[0], xyz[1], xyz[2]};
        }
        standin::ObjectBuilder builder(object);
        builder.TakeVertices(std::move(positions));
        builder.Finish();
      } else {
        if (record.unextendable.empty()) record.unextendable = "BVertex " + word;
        Beyond(record.unextendable);
        if (line.Binary() && !SkipRaw(line)) return false;
        if (!line.Binary() && line.Opens() && !SkipChunk(line)) return false;
      }
    }
    if (!vectors) return Fail(open.number, "BVertex without its Vector");
    chunk.body.end = line.begin;
    return true;
  }

  bool ReadVertexAttributes(const MqoLine& open, MqoObjectRecord& record) {
    if (!BeginChunk(open, record.attributes, "vertexattr")) return false;
    Beyond("vertexattr");
    MqoLine line;
    for (;;) {
      if (!lines_.Next(line)) return Unclosed(open);
      if (line.Blank()) continue;
      if (line.Closes()) break;
      const std::string word = line.Word();
      if (Same(word, "uid") && line.Opens() && record.id_lines.end == 0) {
        record.id_lines.begin = lines_.at();
        MqoLine id_line;
        for (;;) {
          if (!lines_.Next(id_line)) return Unclosed(line);
          if (id_line.Blank()) continue;
          if (id_line.Closes()) break;
          MqoTokens tokens(id_line);
          std::string_view number, extra;
          int64_t id = 0;
          if (!tokens.Next(number) || !ParseInt64(number, id) || tokens.Next(extra)) {
            return Fail(id_line.number, "a vertex id is one whole number");
          }
          record.vertex_ids.push_back(id);
        }
        record.id_lines.end = id_line.begin;
      } else {
        if (record.unextendable.empty()) record.unextendable = "vertexattr " + word;
        Beyond("vertexattr " + word);
        if (line.Binary() && !SkipRaw(line)) return false;
        if (!line.Binary() && line.Opens() && !SkipChunk(line)) return false;
      }
    }
    record.attributes.body.end = line.begin;
    return true;
  }

  bool ReadFaces(const MqoLine& open, standin::Object& object, MqoObjectRecord& record) {
    if (!record.vertices.present) return Fail(open.number, "faces before the vertex chunk");
    if (!BeginChunk(open, record.faces, "face")) return false;
    int64_t count = 0;
    if (!ReadCount(open, record.faces.count, count)) return false;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(count, lines_.Left() / 8 + 1));
    // Staged, then written through the host's builder once the count of corners is known.
    FaceStage stage;
    stage.Reserve(room);
    record.face_lines.reserve(room + 1);
    MqoLine line, first;
    bool seen_first = false;
    int64_t seen = 0;
    int32_t vertices[standin::kMaxFaceCorners];
    Coord2 uvs[standin::kMaxFaceCorners];
    uint32_t colors[standin::kMaxFaceCorners];
    const int32_t material_count = static_cast<int32_t>(materials_.names.size());
    for (;;) {
      if (!lines_.Next(line)) return Unclosed(open);
      if (line.Blank()) continue;
      if (line.Closes()) break;
      if (!seen_first) first = line, seen_first = true;
      if (seen == count) return Fail(line.number, "more faces than the count " + Text(count));
      ++seen;
      MqoTokens tokens(line);
      std::string_view corners_text;
      int64_t corners = 0;
      if (!tokens.Next(corners_text) || !ParseInt64(corners_text, corners)) {
        return Fail(line.number, "a face line starts with its number of corners");
      }
      if (corners < 2) return Fail(line.number, "a face has at least 2 corners");
      if (corners > standin::kMaxFaceCorners) {
        return Fail(line.number,
                    "a face has more than " + Text(standin::kMaxFaceCorners) + " corners");
      }
      const int32_t k = static_cast<int32_t>(corners);
      bool has_v = false, has_uv = false, has_col = false;
      int64_t uid = -1;
      int32_t material = -1;
      MqoAttributes attributes(tokens.Rest());
      MqoAttribute attribute;
      while (attributes.Next(attribute)) {
        if (Same(attribute.name, "V")) {
          int64_t values[standin::kMaxFaceCorners];
          if (!ReadInts(attribute, values, k)) {
            return Fail(line.number, "V() needs " + Text(k) + " vertex indices");
          }
          for (int32_t c = 0; c < k; ++c) {
            if (values[c] < 0 || values[c] >= object.VertexCount()) {
              return Fail(line.number, "vertex index " + Text(values[c]) +
                                           " is out of range: the object has " +
                                           Text(object.VertexCount()) + " vertices");
            }
            vertices[k - 1 - c] = static_cast<int32_t>(values[c]);
          }
          has_v = true;
        } else if (Same(attribute.name, "M")) {
          int64_t value = 0;
          if (!ReadInts(attribute, &value, 1)) return Fail(line.number, "M() needs one index");
          if (value < -1 || value >= material_count) {
            return Fail(line.number, "material index " + Text(value) +
                                         " is out of range: the document has " +
                                         Text(material_count) + " materials");
          }
          material = static_cast<int32_t>(value);
        } else if (Same(attribute.name, "UV")) {
          if (!ReadUvs(attribute, uvs, k)) {
            return Fail(line.number, "UV() needs " + Text(2 * k) + " numbers");
          }
          has_uv = true;
        } else if (Same(attribute.name, "COL")) {
          int64_t values[standin::kMaxFaceCorners];
          if (!ReadInts(attribute, values, k)) {
            return Fail(line.number, "COL() needs " + Text(k) + " colours");
          }
          for (int32_t c = 0; c < k; ++c) {
            if (values[c] < 0 || values[c] > 0xFFFFFFFFll) {
              return Fail(line.number, "a COL() colour is an unsigned 32-bit number");
            }
            colors[k - 1 - c] = static_cast<uint32_t>(values[c]);
            if (values[c] >> 24 != 0xFF) Beyond("colour alpha (COL)");
          }
          has_col = true;
        } else if (Same(attribute.name, "UID")) {
          if (!ReadInts(attribute, &uid, 1) || uid < 0) {
            return Fail(line.number, "UID() needs one whole number");
          }
          Beyond("face ids (UID)");
        } else {
          Beyond("face attribute ", attribute.name);
        }
      }
      if (!attributes.ok()) return Fail(line.number, "a face attribute is NAME(values)");
      if (!has_v) return Fail(line.number, "a face without V()");
      record.faces_have_uv |= has_uv;
      record.faces_have_colors |= has_col;
      if (uid >= 0 || !record.face_ids.empty()) {
        record.face_ids.resize(record.face_lines.size(), -1);
        record.face_ids.push_back(uid);
      }
      record.face_lines.push_back(line.begin);
      stage.Add(k, material, vertices, has_uv ? uvs : nullptr, has_col ? colors : nullptr);
    }
    if (seen != count) return CountsDisagree(open, count, seen, "faces");
    if (!stage.WriteInto(object)) return Fail(open.number, "more faces than the host holds");
    EndChunk(record.faces, line, seen_first, first);
    record.face_lines.push_back(line.begin);
    return true;
  }

  bool ReadInts(const MqoAttribute& attribute, int64_t* values, int32_t count) {
    MqoTokens tokens(attribute.values);
    std::string_view number;
    for (int32_t i = 0; i < count; ++i) {
      if (!tokens.Next(number) || !ParseInt64(number, values[i])) return false;
    }
    return !tokens.Next(number);
  }

  bool ReadFloats(const MqoAttribute& attribute, float* values, int32_t count) {
    MqoTokens tokens(attribute.values);
    std::string_view number;
    for (int32_t i = 0; i < count; ++i) {
      if (!tokens.Next(number) || !ParseFiniteFloat(number, values[i])) return false;
    }
    return !tokens.Next(number);
  }

  // k corners' coordinates, in the host's order and with the host's v.
  static bool ReadUvs(const MqoAttribute& attribute, Coord2* uvs, int32_t k) {
    MqoTokens tokens(attribute.values);
    std::string_view u, v;
    for (int32_t c = 0; c < k; ++c) {
      Coord2& uv = uvs[k - 1 - c];
      if (!tokens.Next(u) || !ParseFiniteFloat(u, uv.u) || !tokens.Next(v) || !HostVOf(v, uv.v)) {
        return false;
      }
    }
    return !tokens.Next(u);
  }

  template <typename T>
  static std::string Text(T value) {
    return std::to_string(value);
  }

  const std::string& name_;
  MqoLines lines_;
  standin::Document& document_;
  ObjMaterials& materials_;
  MqoDocument& out_;
  std::string error_;
};

// Takes bytes into kept only once the whole document is read, so that a bad one changes nothing.
bool ReadDocument(const std::string& name, std::string&& bytes, standin::Document& document,
                  ObjMaterials& materials, MqoDocument& kept, std::string& error) {
  MqoDocument read;
  read.bytes = std::move(bytes);
  standin::Document built;
  ObjMaterials names;
  Reader reader(name, read, built, names, read);
  if (!reader.Run()) {
    error = reader.error();
    return false;
  }
  const int32_t first_slot = document.ObjectCount();
  for (int32_t i = 0; i < built.ObjectCount(); ++i) {
    *document.AddObject(std::string()) = std::move(*built.GetObject(i));
  }
  for (MqoObjectRecord& record : read.objects) record.slot += first_slot;
  materials = std::move(names);
  kept = std::move(read);
  return true;
}

}  // namespace

bool StartsLikeMqo(const char* data, size_t size) {
  if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
    data += 3;
    size -= 3;
  }
  const size_t length = std::strlen(kMqoFirstLine);
  if (size < length + 1 || std::memcmp(data, kMqoFirstLine, length) != 0) return false;
  return data[length] == '\n' || data[length] == '\r';
}

bool ReadMqoBytes(const std::string& name, const char* data, size_t size,
                  standin::Document& document, ObjMaterials& materials, MqoDocument& kept,
                  std::string& error) {
  return ReadDocument(name, std::string(data, size), document, materials, kept, error);
}

bool ReadMqo(const std::string& path, standin::Document& document, ObjMaterials& materials,
             MqoDocument& kept, std::string& error) {
  std::string bytes;
  if (!ReadRegularFile(path, bytes, error)) return false;
  return ReadDocument(path, std::move(bytes), document, materials, kept, error);
}
