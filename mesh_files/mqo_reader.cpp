/*
 * Reads a whole document in one pass: two fixed header lines, then root chunks until `Eof`.
 * ReadRoot dispatches on the first word of each root line, ReadObject does the same through
 * ReadObjectLine inside an object, and the geometry and material chunks go to their own readers.
 * They all share one MqoReading, whose line cursor moves forward as each reader consumes its chunk
 * and whose error is set before false is returned. ReadDocument runs this on local objects and
 * hands the results to the caller only on success.
 */
#include "mesh_files/mqo_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "mesh_files/mqo_face_reader.h"
#include "mesh_files/mqo_material_reader.h"
#include "mesh_files/mqo_reading.h"
#include "mesh_files/mqo_vertex_reader.h"
#include "mesh_files/regular_file.h"

namespace {

// Accepts a line such as `Format Text Ver 1.0`; keywords match in either case, and tokens after
// the version are not looked at.
bool CheckFormat(MqoReading& reading, const MqoLine& line) {
  MqoTokens tokens(line);
  std::string_view format, kind, ver, version;
  if (!tokens.Next(format) || !Same(format, "Format") || !tokens.Next(kind)) {
    return reading.Fail(line.number, "the second line is not 'Format Text Ver 1.x'");
  }
  if (Same(kind, "Compress")) {
    return reading.Fail(line.number, "a compressed document: only text documents are read");
  }
  if (!Same(kind, "Text")) {
    return reading.Fail(line.number, "unknown format '" + std::string(kind) + "'");
  }
  if (!tokens.Next(ver) || !Same(ver, "Ver") || !tokens.Next(version)) {
    return reading.Fail(line.number, "no version on the 'Format' line");
  }
  // "1.0" passes, while "1", "1.", "2.0" and "1.2a" fail. The test for a missing dot has to come
  // before dot + 1 is used, since npos + 1 wraps to 0.
  const size_t dot = version.find('.');
  if (version.substr(0, dot) != "1" || dot == std::string_view::npos || dot + 1 == version.size() ||
      !std::all_of(version.begin() + dot + 1, version.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return reading.Fail(line.number, "unknown version '" + std::string(version) + "'");
  }
  return true;
}

// `visible N` or `locking N` of an object.
bool ReadObjectFlag(MqoReading& reading, const MqoLine& line, const std::string& key,
                    standin::Object& object) {
  MqoTokens values(line);
  std::string_view skipped, number;
  values.Next(skipped);
  int64_t value = 0;
  if (!values.Next(number) || !ParseInt64(number, value)) {
    return reading.Fail(line.number, "'" + key + "' needs a number");
  }
  // Any nonzero number counts as set, so `visible 15` stores 1.
  if (Same(key, "visible")) object.visible = value != 0 ? 1 : 0;
  if (Same(key, "locking")) object.barred = value != 0 ? 1 : 0;
  if (object.barred) reading.Beyond("locked objects");
  return true;
}

// One line inside an object's chunk: a geometry chunk, a flag, or what is passed over.
bool ReadObjectLine(MqoReading& reading, const MqoLine& line, int32_t material_count,
                    standin::Object& object, MqoObjectRecord& record) {
  const std::string key = line.Word();
  // The raw bytes have to be stepped over before the next line is read, or they would be parsed as
  // lines of the object.
  if (line.Binary()) return reading.SkipRaw(line);
  if (line.Opens()) {
    if (Same(key, "vertex")) return ReadMqoVertices(reading, line, object, record);
    if (Same(key, "BVertex")) return ReadMqoBinaryVertices(reading, line, object, record);
    if (Same(key, "vertexattr")) return ReadMqoVertexAttributes(reading, line, record);
    if (Same(key, "face")) return ReadMqoFaces(reading, line, material_count, object, record);
    if (!reading.SkipChunk(line)) return false;
    reading.Beyond("object chunk '" + key + "'");
    return true;
  }
  if (Same(key, "visible") || Same(key, "locking")) {
    return ReadObjectFlag(reading, line, key, object);
  }
  reading.Beyond("object keys");
  return true;
}

// Adds one object to the document and one record to the list of objects, then feeds the chunk's
// lines to ReadObjectLine until its '}'.
bool ReadObject(MqoReading& reading, const MqoLine& open, int32_t material_count,
                standin::Document& document) {
  MqoTokens tokens(open);
  std::string_view word, name;
  tokens.Next(word);
  tokens.Next(name);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
  } else if (name == "{") {
    name = std::string_view();
  }
  standin::Object* object = document.AddObject(std::string(name));
  reading.out().objects.emplace_back();
  // This reference points into a vector, so it would dangle if another record were added while
  // this object is being read.
  MqoObjectRecord& record = reading.out().objects.back();
  // The slot is an index into the document passed in; ReadDocument later shifts it to the caller's
  // numbering.
  record.slot = document.ObjectCount() - 1;
  MqoLine line;
  for (;;) {
    if (!reading.lines().Next(line)) return reading.Unclosed(open);
    if (line.Blank()) continue;
    if (line.Closes()) break;
    if (!ReadObjectLine(reading, line, material_count, *object, record)) return false;
  }
  // Checked only after the closing brace, when both counts are final whichever chunk came first.
  // With 8 vertices, 7 ids are an error reported at the vertexattr line, but no ids at all are
  // accepted.
  if (record.attributes.present && !record.vertex_ids.empty() &&
      record.vertex_ids.size() != static_cast<size_t>(object->VertexCount())) {
    return reading.Fail(record.attributes.line,
                        "vertexattr holds " + MqoReading::Text(record.vertex_ids.size()) +
                            " ids for " + MqoReading::Text(object->VertexCount()) + " vertices");
  }
  // Copied last, so that it holds the object with everything its chunk set.
  record.original = *object;
  return true;
}

// A root line that is none of the chunks read: passed over, and named unless it is the code page.
bool PassOver(MqoReading& reading, const MqoLine& line, const std::string& word) {
  // The line stays usable after the skip, because it only holds offsets into the document's bytes.
  if (line.Opens() && !reading.SkipChunk(line)) return false;
  if (!Same(word, "CodePage")) reading.Beyond(word);
  if (Same(word, "IncludeXml")) {
    MqoTokens tokens(line);
    std::string_view file;
    tokens.Next(file);
    if (tokens.Next(file) && file.size() >= 2 && file.front() == '"' && file.back() == '"') {
      reading.out().include_xml = std::string(file.substr(1, file.size() - 2));
    }
  }
  return true;
}

// The document from its first line to `Eof`.
bool ReadRoot(MqoReading& reading, standin::Document& document, ObjMaterials& materials) {
  MqoLines& lines = reading.lines();
  MqoLine line;
  // The comparison is exact, case included, so even a trailing blank on the first line is refused.
  if (!lines.Next(line) || line.Text() != kMqoFirstLine) {
    return reading.Fail(
        1, std::string("not a document: its first line is not '") + kMqoFirstLine + "'");
  }
  if (!lines.Next(line) || !CheckFormat(reading, line)) {
    // CheckFormat has already set its own, more precise error; the general one is for a document
    // that ends after its first line.
    return reading.error().empty() ? reading.Fail(2, "no 'Format' line") : false;
  }
  while (lines.Next(line)) {
    if (line.Blank()) continue;
    if (line.Closes()) return reading.Fail(line.number, "'}' closes no chunk");
    const std::string word = line.Word();
    // Reading stops here, so bytes after this line are neither checked nor interpreted.
    if (Same(word, "Eof")) return true;
    bool read = true;
    if (line.Binary()) {
      read = reading.SkipRaw(line);
      if (read) reading.Beyond(word);
    } else if (Same(word, "Object") && line.Opens()) {
      // The count covers the materials read so far: an object that comes before the Material chunk
      // is given 0.
      read = ReadObject(reading, line, static_cast<int32_t>(materials.names.size()), document);
    } else if (Same(word, "Material") && line.Opens()) {
      read = ReadMqoMaterials(reading, line, materials);
    } else {
      read = PassOver(reading, line, word);
    }
    if (!read) return false;
  }
  return reading.Fail(lines.number(), "the document ends without 'Eof'");
}

// Takes bytes into kept only once the whole document is read, so that a bad one changes nothing.
bool ReadDocument(const std::string& name, std::string&& bytes, standin::Document& document,
                  ObjMaterials& materials, MqoDocument& kept, std::string& error) {
  MqoDocument read;
  // The bytes must be in place before MqoReading is built, since its line cursor keeps a reference
  // to them and scans them at once for a byte order mark and the first CR.
  read.bytes = std::move(bytes);
  standin::Document built;
  ObjMaterials names;
  MqoReading reading(name, read);
  if (!ReadRoot(reading, built, names)) {
    error = reading.error();
    return false;
  }
  // Taken before the objects are appended: if the caller's document already holds 2 objects, a
  // record with slot 0 becomes slot 2.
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
  // The extra byte in the size test is the line end read below, so a buffer that stops right after
  // the first line gives false.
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
