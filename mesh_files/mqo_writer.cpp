/*
 * Turns the host's document into .mqo text in two ways. WriteMqoOver starts from the bytes that
 * were read: each object whose mesh differs from its record passes CheckObject, then an
 * ObjectWriter adds Splices to one shared list, which is sorted by position and merged with the
 * bytes between. CheckMqoOver makes the same tests without writing. WriteNewMqo builds a whole
 * document from the host's objects and materials, and reports what it drops or alters. Both ways
 * use the same helpers for vertex and face lines, so corner order and V direction are settled in
 * one place.
 */
#include "mesh_files/mqo_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "mesh_files/color_byte.h"
#include "mesh_files/float_text.h"
#include "mesh_files/fresh_ids.h"
#include "mesh_files/mqo_reader.h"
#include "mesh_files/mqo_text.h"
#include "mesh_files/mqo_uv.h"

namespace {

constexpr uint32_t kPlainMaterialColor = 0xFFFFFFFFu;  // a material the document gives no colour

void AppendFloat(std::string& out, float value) {
  char text[kFloatTextRoom];
  // FloatTextTo fills text while the arguments are evaluated, so the characters are there before
  // append copies them.
  out.append(text, FloatTextTo(value, text));
}

void AppendVertexLine(std::string& out, const std::string& indent, Point3 p,
                      const std::string& eol) {
  out += indent;
  AppendFloat(out, p.x);
  out += ' ';
  AppendFloat(out, p.y);
  out += ' ';
  AppendFloat(out, p.z);
  out += eol;
}

// A true field puts the attribute on every line of the object, even where its values are all zero
// or unset; a false one leaves the choice to each face.
struct FaceLineStyle {
  bool uv = false, colors = false;
};

// One face line; corners go back to the document's order, V back downward. extra: attributes
// kept from the face's line as read, written after the known ones.
void AppendFaceLine(std::string& out, const std::string& indent, const standin::Object& object,
                    int32_t face, FaceLineStyle style, int64_t uid, std::string_view extra,
                    const std::string& eol) {
  const standin::Object::FaceSlot& slot = object.faces[face];
  const int32_t k = slot.point_count;
  const uint32_t first = slot.first_corner;
  bool uv = style.uv, colors = style.colors;
  // One corner with a non-zero UV or a colour is enough, because the attribute lists a value for
  // every corner or is left out altogether.
  for (int32_t c = 0; c < k; ++c) {
    const Coord2 at = object.corner_uvs[first + c];
    uv |= at.u != 0.0f || at.v != 0.0f;
    colors |= object.corner_colors[first + c] != kNoCornerColor;
  }
  out += indent;
  out += std::to_string(k);
  out += " V(";
  // Host corners 4 5 6 are written as V(6 5 4). The UV and COL loops run backward too, so that the
  // nth entry of each list belongs to the same corner; change one loop and the others must follow.
  for (int32_t c = k - 1; c >= 0; --c) {
    out += std::to_string(object.corner_vertices[first + c]);
    if (c > 0) out += ' ';
  }
  out += ')';
  // A negative material means the face has none, and M() is left out; a negative uid does the same
  // for UID() below.
  if (slot.material >= 0) out += " M(" + std::to_string(slot.material) + ")";
  if (uv) {
    out += " UV(";
    for (int32_t c = k - 1; c >= 0; --c) {
      const Coord2 at = object.corner_uvs[first + c];
      AppendFloat(out, at.u);
      out += ' ';
      AppendDocumentV(out, at.v);
      if (c > 0) out += ' ';
    }
    out += ')';
  }
  if (colors) {
    out += " COL(";
    for (int32_t c = k - 1; c >= 0; --c) {
      out += std::to_string(object.corner_colors[first + c]);
      if (c > 0) out += ' ';
    }
    out += ')';
  }
  if (uid >= 0) out += " UID(" + std::to_string(uid) + ")";
  if (!extra.empty()) {
    out += ' ';
    out += extra;
  }
  out += eol;
}

// Each side is read through its own first_corner, so a face still matches when its corners lie
// elsewhere in the arrays. The corner counts are compared first because n must hold for both
// sides. The face index must exist in both objects.
bool SameFace(const standin::Object& a, const standin::Object& b, int32_t face) {
  const standin::Object::FaceSlot& x = a.faces[face];
  const standin::Object::FaceSlot& y = b.faces[face];
  if (x.point_count != y.point_count || x.material != y.material) return false;
  const size_t n = static_cast<size_t>(x.point_count);
  return std::memcmp(&a.corner_vertices[x.first_corner], &b.corner_vertices[y.first_corner],
                     n * sizeof(int32_t)) == 0 &&
         std::memcmp(&a.corner_uvs[x.first_corner], &b.corner_uvs[y.first_corner],
                     n * sizeof(Coord2)) == 0 &&
         std::memcmp(&a.corner_colors[x.first_corner], &b.corner_colors[y.first_corner],
                     n * sizeof(uint32_t)) == 0;
}

// Compares bits, not values: 0 and -0 count as different, so a change of sign alone still gets the
// vertex a new line.
bool SamePosition(Point3 a, Point3 b) { return std::memcmp(&a, &b, sizeof(Point3)) == 0; }

// Decides whether an object is rewritten at all. Name and visibility are not compared, so a change
// in them alone leaves the object's bytes as they were read.
bool SameMesh(const standin::Object& now, const standin::Object& read) {
  if (now.VertexCount() != read.VertexCount() || now.FaceCount() != read.FaceCount()) {
    return false;
  }
  for (int32_t v = 0; v < now.VertexCount(); ++v) {
    if (!SamePosition(now.positions[v], read.positions[v])) return false;
  }
  for (int32_t f = 0; f < now.FaceCount(); ++f) {
    if (!SameFace(now, read, f)) return false;
  }
  return true;
}

// A piece of the document replaced by new text.
struct Splice {
  // Offsets into the bytes as read, not into the output, so they stay right however many other
  // splices are added.
  MqoSpan span;
  std::string text;
};

// The attributes of a face line that the writer does not write itself, as they were.
std::string UnknownAttributes(std::string_view line) {
  MqoTokens tokens(line);
  std::string_view corners;
  // The line starts with the corner count, which is not an attribute and has to be taken off
  // first. From "3 V(0 1 2) M(0) X(1)" the loop then keeps X(1).
  tokens.Next(corners);
  MqoAttributes attributes(tokens.Rest());
  MqoAttribute attribute;
  std::string kept;
  while (attributes.Next(attribute)) {
    if (Same(attribute.name, "V") || Same(attribute.name, "M") || Same(attribute.name, "UV") ||
        Same(attribute.name, "COL") || Same(attribute.name, "UID")) {
      continue;
    }
    if (!kept.empty()) kept += ' ';
    kept += attribute.whole;
  }
  return kept;
}

// The leading blanks of the last line within span.
std::string LastLineIndent(const std::string& bytes, MqoSpan span, const std::string& fallback) {
  if (span.end <= span.begin) return fallback;
  auto line_end = [&bytes](size_t at) { return bytes[at] == '\n' || bytes[at] == '\r'; };
  // For a last line of two tabs, 7 and a line end, start first steps back over the line end, then
  // to the start of the line, and the two tabs are returned.
  size_t start = span.end;
  while (start > span.begin && line_end(start - 1)) --start;  // the last line's line end
  while (start > span.begin && !line_end(start - 1)) --start;
  size_t stop = start;
  while (stop < span.end && (bytes[stop] == ' ' || bytes[stop] == '\t')) ++stop;
  return bytes.substr(start, stop - start);
}

// Whether a changed object can be written over its chunks.
bool CheckObject(const MqoObjectRecord& record, const standin::Object& object, std::string& error) {
  const standin::Object& read = record.original;
  // The record's lines are matched to vertices and faces by index, so the object may only have
  // grown. A face emptied in its slot still counts here and is left out later by WriteFaces.
  if (object.VertexCount() < read.VertexCount() || object.FaceCount() < read.FaceCount()) {
    error = "object '" + object.name + "' lost vertices or faces it was read with";
    return false;
  }
  if (object.VertexCount() != read.VertexCount() && !record.unextendable.empty()) {
    error = "object '" + object.name + "' holds per-vertex data (" + record.unextendable +
            ") that cannot be given to the cut's new vertices";
    return false;
  }
  // New text can only replace a chunk that exists. A missing face chunk is accepted as long as the
  // object has no live faces to put in it.
  if (!record.vertices.present || (!record.faces.present && object.LiveFaceCount() > 0)) {
    error = "object '" + object.name + "' was cut but has no vertex or face chunk to write";
    return false;
  }
  return true;
}

// Writes one object that CheckObject has accepted. It holds references only, so the bytes, record,
// object and list must outlive it. The splices may be added in any order, since WriteMqoOver sorts
// them.
class ObjectWriter {
 public:
  ObjectWriter(const std::string& bytes, const MqoObjectRecord& record,
               const standin::Object& object, std::vector<Splice>& splices)
      : bytes_(bytes), record_(record), object_(object), splices_(splices) {}

  void Write() {
    WriteVertices();
    if (!record_.vertex_ids.empty()) WriteVertexIds();
    if (record_.faces.present) WriteFaces();
  }

 private:
  void WriteVertices() {
    const MqoChunk& chunk = record_.vertices;
    const std::string count = std::to_string(object_.VertexCount());
    splices_.push_back({chunk.count, count});
    if (chunk.binary) {
      splices_.push_back({chunk.vector_count, count});
      // The count of the chunk, the count of Vector and its byte size must agree with the raw
      // bytes, or ReadVectors refuses the result: ten vertices give 10, 10 and 120.
      splices_.push_back({chunk.vector_size, std::to_string(12ull * object_.positions.size())});
      std::string raw(12 * object_.positions.size(), '\0');
      for (size_t v = 0; v < object_.positions.size(); ++v) {
        const Point3& p = object_.positions[v];
        const float xyz[3] = {p.x, p.y, p.z};
        std::memcpy(&raw[12 * v], xyz, 12);  // little-endian, as the host
      }
      splices_.push_back({chunk.raw, std::move(raw)});
      return;
    }
    std::string text;
    const std::vector<size_t>& lines = record_.vertex_lines;
    for (int32_t v = 0; v < object_.VertexCount(); ++v) {
      const size_t i = static_cast<size_t>(v);
      // The index test comes first because a new vertex has neither a line nor an original
      // position to compare with.
      if (i < lines.size() && SamePosition(object_.positions[v], record_.original.positions[v])) {
        // A kept line runs to the start of the next vertex's line, so blank lines between the two
        // are copied with it.
        const size_t end = i + 1 < lines.size() ? lines[i + 1] : chunk.body.end;
        text.append(bytes_, lines[i], end - lines[i]);
      } else {
        AppendVertexLine(text, chunk.indent, object_.positions[v], chunk.eol);
      }
    }
    splices_.push_back({chunk.body, std::move(text)});
  }

  void WriteVertexIds() {
    const MqoSpan span = record_.id_lines;
    std::string text = bytes_.substr(span.begin, span.end - span.begin);
    const std::string indent = LastLineIndent(bytes_, span, record_.attributes.indent + "\t");
    FreshIds fresh(record_.vertex_ids, false);
    // Ids belong to vertices by order, so the old lines stay in front and new ones follow: with 8
    // ids and 10 vertices, two lines are added.
    for (size_t v = record_.vertex_ids.size(); v < object_.positions.size(); ++v) {
      text += indent + std::to_string(fresh.Next()) + record_.attributes.eol;
    }
    splices_.push_back({span, std::move(text)});
  }

  void WriteFaces() {
    const MqoChunk& chunk = record_.faces;
    const standin::Object& read = record_.original;
    const std::vector<int64_t>& ids = record_.face_ids;
    FreshIds fresh(ids, true);  // a face without UID() is -1 among them
    const FaceLineStyle style{record_.faces_have_uv, record_.faces_have_colors};
    std::string text;
    int32_t written = 0;
    for (int32_t f = 0; f < object_.FaceCount(); ++f) {
      if (object_.faces[f].point_count < 2) continue;  // empty slots; a point has no face line
      // Counts the lines written, not the slots: six slots with one of them empty give a face
      // count of 5.
      ++written;
      if (f < read.FaceCount()) {
        // face_lines needs one entry more than the faces read, since face f ends where entry f + 1
        // begins.
        const size_t begin = record_.face_lines[f], end = record_.face_lines[f + 1];
        if (SameFace(object_, read, f)) {
          text.append(bytes_, begin, end - begin);
          continue;
        }
        // A changed face keeps the id it was read with; if it had none, its entry is -1 and again
        // no UID() is written.
        const int64_t uid = ids.empty() ? -1 : ids[f];
        const std::string_view line(bytes_.data() + begin, end - begin);
        AppendFaceLine(text, chunk.indent, object_, f, style, uid, UnknownAttributes(line),
                       chunk.eol);
      } else {
        // A new face has no earlier line, so there are no extra attributes to keep, and it gets an
        // id only where the object already uses them.
        AppendFaceLine(text, chunk.indent, object_, f, style, ids.empty() ? -1 : fresh.Next(), {},
                       chunk.eol);
      }
    }
    splices_.push_back({chunk.count, std::to_string(written)});
    splices_.push_back({chunk.body, std::move(text)});
  }

  const std::string& bytes_;
  const MqoObjectRecord& record_;
  const standin::Object& object_;
  std::vector<Splice>& splices_;
};

// A name between the document's quotes, which it cannot escape: a quote inside becomes '.
std::string QuotedName(const std::string& name, MqoNewReport& report) {
  std::string quoted = "\"" + name + "\"";
  if (name.find('"') == std::string::npos) return quoted;
  // The range leaves out the first and last characters, which are the enclosing quotes: a"b comes
  // out as "a'b". The note is added once, however many names need it.
  std::replace(quoted.begin() + 1, quoted.end() - 1, '"', '\'');
  const std::string note = "quotes in names (written as ')";
  auto& list = report.not_held;
  if (std::find(list.begin(), list.end(), note) == list.end()) list.push_back(note);
  return quoted;
}

}  // namespace

bool CheckMqoOver(const standin::Document& document, const MqoDocument& kept, std::string& error) {
  for (const MqoObjectRecord& record : kept.objects) {
    const standin::Object* object = document.GetObject(record.slot);
    if (object == nullptr || SameMesh(*object, record.original)) continue;
    if (!CheckObject(record, *object, error)) return false;
  }
  return true;
}

bool WriteMqoOver(const standin::Document& document, const MqoDocument& kept, std::string& text,
                  std::string& error) {
  std::vector<Splice> splices;
  for (const MqoObjectRecord& record : kept.objects) {
    const standin::Object* object = document.GetObject(record.slot);
    // An object no longer in its slot is passed over, so its chunks stay in the output as they
    // were read.
    if (object == nullptr || SameMesh(*object, record.original)) continue;
    if (!CheckObject(record, *object, error)) return false;
    ObjectWriter(kept.bytes, record, *object, splices).Write();
  }
  // The merge walks the old bytes once from front to back, so spans must come in rising order and
  // must not overlap; otherwise the length span.begin - at would wrap around.
  std::sort(splices.begin(), splices.end(),
            [](const Splice& a, const Splice& b) { return a.span.begin < b.span.begin; });
  // All old bytes plus all new text is an upper bound on the result, so the appends need no
  // further allocation.
  size_t size = kept.bytes.size();
  for (const Splice& splice : splices) size += splice.text.size();
  // Cleared only after every changed object has been accepted, so a refusal leaves the caller's
  // text as it was.
  text.clear();
  text.reserve(size);
  size_t at = 0;
  for (const Splice& splice : splices) {
    text.append(kept.bytes, at, splice.span.begin - at);
    text += splice.text;
    at = splice.span.end;
  }
  text.append(kept.bytes, at, std::string::npos);
  return true;
}

std::string WriteNewMqo(const standin::Document& document, const ObjMaterials& materials,
                        const std::vector<uint32_t>& material_colors, MqoNewReport& report,
                        const std::vector<MaterialLook>* looks) {
  const std::string eol = "\r\n";
  int32_t material_count = static_cast<int32_t>(materials.names.size());
  bool ngons = false, points = false;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    for (const standin::Object::FaceSlot& slot : object->faces) {
      if (slot.point_count == 0) continue;
      // Faces can use materials beyond the named ones: with two names and a face on material 4 the
      // count becomes 5, and the last three are called material2 to material4.
      material_count = std::max(material_count, slot.material + 1);
      // A single face of more than four corners, in any object, makes the whole document declare
      // version 1.1.
      ngons |= slot.point_count > 4;
      points |= slot.point_count == 1;
    }
  }
  if (points) report.not_held.push_back("one-point faces (p)");
  std::string out = std::string(kMqoFirstLine) + eol;
  out += std::string("Format Text Ver ") + (ngons ? "1.1" : "1.0") + eol;
  out += "CodePage utf8" + eol;
  if (material_count > 0) {
    out += "Material " + std::to_string(material_count) + " {" + eol;
    for (int32_t m = 0; m < material_count; ++m) {
      const std::string name = m < static_cast<int32_t>(materials.names.size())
                                   ? materials.names[m]
                                   : "material" + std::to_string(m);
      const uint32_t color = m < static_cast<int32_t>(material_colors.size()) ? material_colors[m]
                                                                              : kPlainMaterialColor;
      // A look is used only if a library described the material; otherwise the packed colour, or
      // the plain one, stands.
      const MaterialLook* look =
          looks != nullptr && m < static_cast<int32_t>(looks->size()) && (*looks)[m].described
              ? &(*looks)[m]
              : nullptr;
      out += "\t" + QuotedName(name, report) + " col(";
      for (int channel = 0; channel < 4; ++channel) {
        // Red is the lowest byte, so each channel is shifted down by eight bits more than the
        // last: 0xFF0000FF gives 1 0 0 1.
        AppendFloat(out, look != nullptr
                             ? look->rgba[channel]
                             : static_cast<float>((color >> (8 * channel)) & 0xFFu) / 255.0f);
        out += channel < 3 ? " " : ")";
      }
      if (look != nullptr && !look->texture.empty()) out += " tex(\"" + look->texture + "\")";
      out += eol;
    }
    out += "}" + eol;
  }
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    out += "Object " + QuotedName(object->name, report) + " {" + eol;
    out += std::string("\tvisible ") + (object->visible ? "15" : "0") + eol;
    out += std::string("\tlocking ") + (object->barred ? "1" : "0") + eol;
    out += "\tvertex " + std::to_string(object->VertexCount()) + " {" + eol;
    for (const Point3& p : object->positions) AppendVertexLine(out, "\t\t", p, eol);
    out += "\t}" + eol;
    int32_t faces = 0;
    // Must use the same limit of two points as the loop below, or the count would disagree with
    // the lines written.
    for (const standin::Object::FaceSlot& slot : object->faces) faces += slot.point_count >= 2;
    out += "\tface " + std::to_string(faces) + " {" + eol;
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      if (object->faces[f].point_count < 2) continue;
      // With the default style UV and COL appear only on faces that have them, and the uid of -1
      // leaves out ids.
      AppendFaceLine(out, "\t\t", *object, f, FaceLineStyle{}, -1, {}, eol);
    }
    out += "\t}" + eol;
    out += "}" + eol;
  }
  out += "Eof" + eol;
  return out;
}
