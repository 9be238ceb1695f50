/*
 * Reads an object's vertex chunks line by line from a shared MqoReading, whose position moves
 * forward with each line, chunk or run of raw bytes taken. Positions are gathered in a vector and
 * given to the object in one step, while the record collects byte offsets of counts, lines and
 * bodies, which the writer later uses to replace just those pieces. Entries that are not
 * understood are skipped but named in the record, since they bar the object from gaining vertices.
 * A failure returns false up through the callers.
 */
#include "mesh_files/mqo_vertex_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "host/object_builder.h"

namespace {

// Called once the positions have all been read and checked, so a failure before that leaves the
// object's vertices as they were.
void TakePositions(standin::Object& object, std::vector<Point3>&& positions) {
  standin::ObjectBuilder builder(object);
  builder.TakeVertices(std::move(positions));
  builder.Finish();
}

// One text vertex line: three finite numbers and nothing more.
bool ReadVertexLine(MqoReading& reading, const MqoLine& line, Point3& position) {
  MqoTokens tokens(line);
  float xyz[3];
  std::string_view extra;
  for (float& value : xyz) {
    std::string_view number;
    if (!tokens.Next(number) || !ParseFiniteFloat(number, value)) {
      return reading.Fail(line.number, "a vertex is three finite numbers");
    }
  }
  if (tokens.Next(extra)) return reading.Fail(line.number, "a vertex is three finite numbers");
  position = Point3{xyz[0], xyz[1], xyz[2]};
  return true;
}

// BVertex's `Vector` line and the raw little-endian positions after it, as the host holds them.
bool ReadVectors(MqoReading& reading, const MqoLine& line, int64_t count, standin::Object& object,
                 MqoChunk& chunk) {
  int64_t vector_count = 0;
  if (!reading.ReadCount(line, chunk.vector_count, vector_count)) return false;
  // Three vectors take 36 bytes: a size of 37 fails the remainder test below, and 36 bytes against
  // a count of 4 fails the quotient test.
  const uint64_t size = line.BinarySize();
  // Divided, not multiplied: a count near 2^62 times 12 would wrap around to a small size.
  if (vector_count != count || size % 12u != 0 || size / 12u != static_cast<uint64_t>(count)) {
    return reading.Fail(line.number, "Vector holds " + MqoReading::Text(size) + " bytes for " +
                                         MqoReading::Text(vector_count) +
                                         " vectors of a BVertex of " + MqoReading::Text(count));
  }
  chunk.vector_size = line.BinarySpan();
  if (!reading.SkipRaw(line)) return false;
  MqoLines& lines = reading.lines();
  // The reader now stands just past the raw bytes, so their span is measured back from there by
  // size.
  chunk.raw = {lines.at() - static_cast<size_t>(size), lines.at()};
  const char* raw = lines.bytes().data() + chunk.raw.begin;
  std::vector<Point3> positions(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    float xyz[3];
    // The raw bytes can start at any offset in the document, so they are copied out instead of
    // being read through a float pointer, which would need alignment.
    std::memcpy(xyz, raw + i * 12, 12);  // little-endian, as the host
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
      return reading.Fail(line.number,
                          "vector " + MqoReading::Text(i) + " is not three finite numbers");
    }
    positions[static_cast<size_t>(i)] = Point3{xyz[0], xyz[1], xyz[2]};
  }
  TakePositions(object, std::move(positions));
  return true;
}

// An entry beside the positions that is not read: past its raw bytes or its chunk.
bool SkipEntry(MqoReading& reading, const MqoLine& line) {
  if (line.Binary()) return reading.SkipRaw(line);
  // An entry with neither raw bytes nor a chunk of its own is a single line, which Next has
  // already taken.
  return !line.Opens() || reading.SkipChunk(line);
}

// The `uid` sub-chunk of `vertexattr`: one whole number a line.
bool ReadVertexIds(MqoReading& reading, const MqoLine& open, MqoObjectRecord& record) {
  // Taken before the first Next, so the span also covers blank lines ahead of the first id.
  record.id_lines.begin = reading.lines().at();
  MqoLine id_line;
  for (;;) {
    if (!reading.lines().Next(id_line)) return reading.Unclosed(open);
    if (id_line.Blank()) continue;
    if (id_line.Closes()) break;
    MqoTokens tokens(id_line);
    std::string_view number, extra;
    int64_t id = 0;
    if (!tokens.Next(number) || !ParseInt64(number, id) || tokens.Next(extra)) {
      return reading.Fail(id_line.number, "a vertex id is one whole number");
    }
    record.vertex_ids.push_back(id);
  }
  // The span stops where the closing line starts, so ids appended to it land inside the chunk.
  record.id_lines.end = id_line.begin;
  return true;
}

}  // namespace

bool ReadMqoVertices(MqoReading& reading, const MqoLine& open, standin::Object& object,
                     MqoObjectRecord& record) {
  if (!reading.BeginChunk(open, record.vertices, "vertex")) return false;
  int64_t count = 0;
  if (!reading.ReadCount(open, record.vertices.count, count)) return false;
  MqoLines& lines = reading.lines();
  // The count is only the document's claim, so the reserve is capped by the bytes left. A vertex
  // line takes at least six, as in "0 0 0" and a line end: with 600 bytes left and a count of a
  // billion, room is 101.
  const size_t room = static_cast<size_t>(std::min<uint64_t>(count, lines.Left() / 6 + 1));
  std::vector<Point3> positions;
  positions.reserve(room);
  record.vertex_lines.reserve(room);
  MqoLine line, first;
  bool seen_first = false;
  int64_t seen = 0;
  for (;;) {
    if (!lines.Next(line)) return reading.Unclosed(open);
    if (line.Blank()) continue;
    if (line.Closes()) break;
    if (!seen_first) first = line, seen_first = true;
    // Tested before the line is parsed, so surplus lines stop the read at once; with a count of 0
    // the first line that is neither blank nor closing fails.
    if (seen == count) {
      return reading.Fail(line.number, "more vertices than the count " + MqoReading::Text(count));
    }
    ++seen;
    Point3 position;
    if (!ReadVertexLine(reading, line, position)) return false;
    // Grows in step with positions, so entry i is where vertex i's line starts. The writer relies
    // on this to copy unchanged lines.
    record.vertex_lines.push_back(line.begin);
    positions.push_back(position);
  }
  if (seen != count) return reading.CountsDisagree(open, count, seen, "vertices");
  TakePositions(object, std::move(positions));
  MqoReading::EndChunk(record.vertices, line, seen_first, first);
  return true;
}

bool ReadMqoBinaryVertices(MqoReading& reading, const MqoLine& open, standin::Object& object,
                           MqoObjectRecord& record) {
  MqoChunk& chunk = record.vertices;
  if (!reading.BeginChunk(open, chunk, "vertex")) return false;
  chunk.binary = true;
  int64_t count = 0;
  if (!reading.ReadCount(open, chunk.count, count)) return false;
  MqoLine line;
  bool vectors = false;
  for (;;) {
    if (!reading.lines().Next(line)) return reading.Unclosed(open);
    if (line.Blank()) continue;
    if (line.Closes()) break;
    const std::string word = line.Word();
    // Only the first Vector with raw bytes is taken. Another one, or one without raw bytes, is
    // handled as an unknown entry, so it cannot replace positions already given to the object.
    if (Same(word, "Vector") && line.Binary() && !vectors) {
      vectors = true;
      if (!ReadVectors(reading, line, count, object, chunk)) return false;
    } else {
      // Per-vertex data the writer cannot extend to new vertices.
      if (record.unextendable.empty()) record.unextendable = "BVertex " + word;
      // The record keeps the first such entry of the object, and CheckObject quotes it when the
      // vertex count has changed.
      reading.Beyond(record.unextendable);
      if (!SkipEntry(reading, line)) return false;
    }
  }
  if (!vectors) return reading.Fail(open.number, "BVertex without its Vector");
  chunk.body.end = line.begin;
  return true;
}

bool ReadMqoVertexAttributes(MqoReading& reading, const MqoLine& open, MqoObjectRecord& record) {
  if (!reading.BeginChunk(open, record.attributes, "vertexattr")) return false;
  reading.Beyond("vertexattr");
  MqoLine line;
  for (;;) {
    if (!reading.lines().Next(line)) return reading.Unclosed(open);
    if (line.Blank()) continue;
    if (line.Closes()) break;
    const std::string word = line.Word();
    // id_lines.end is 0 until a uid chunk has been read. A second uid chunk therefore goes to the
    // other branch, where it is skipped and bars new vertices, and the ids stay those of the
    // first.
    if (Same(word, "uid") && line.Opens() && record.id_lines.end == 0) {
      if (!ReadVertexIds(reading, line, record)) return false;
    } else {
      if (record.unextendable.empty()) record.unextendable = "vertexattr " + word;
      reading.Beyond("vertexattr " + word);
      if (!SkipEntry(reading, line)) return false;
    }
  }
  record.attributes.body.end = line.begin;
  return true;
}
