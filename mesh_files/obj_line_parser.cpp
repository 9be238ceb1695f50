// The line loop, the keyword lines and the vertex lines of the OBJ parser; its face, line and
// point lines are in obj_face_lines.cpp.
#include "mesh_files/obj_line_parser.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mesh_files/color_byte.h"
#include "mesh_files/progress.h"

namespace obj_read {
namespace {

constexpr size_t kProgressStep = size_t{4} << 20;
constexpr size_t kReservedMost = size_t{256} << 20;  // bytes of text the arrays make room for

}  // namespace

Parser::Parser(const std::string& name, ParsedFile& file, Part part)
    : name_(name), file_(file), part_(part) {
  file_.blocks.emplace_back();
  // A later share's first block goes on with the object in force where the share begins.
  if (part != Part::kLaterShare) {
    file_.blocks[0].name = "default";
    file_.blocks[0].named = false;
  }
  if (part == Part::kLaterShare) material_ = smoothing_ = group_ = kInherited;
}

bool Parser::Run(const char* data, size_t size, std::ostream* progress_out) {
  ProgressLine progress(progress_out, "reading " + name_, size);
  Reserve(size);
  uint64_t read = 0;
  // An empty file may come with no storage: no pointer sums.
  return (size == 0 ||
          Feed(data, data + size, true, [&](size_t bytes) { progress.Update(read += bytes); })) &&
         End();
}

bool Parser::End() {
  if (part_ == Part::kWhole) return Finish();
  file_.material_at_end = material_;
  file_.smoothing_at_end = smoothing_;
  file_.group_at_end = group_;
  if (opened_) file_.after_group_at_end = after_group_line_ ? 1 : 0;
  return true;
}

void Parser::Reserve(size_t size) {
  // Past this much text the arrays grow as they fill: a huge file (most of it holes, perhaps)
  // may not hold what its size promises, and room is not taken for it up front.
  room_for_ = std::min(size, kReservedMost);
}

void Parser::MakeRoom(size_t size) {
  try {  // nor where the address space has none: the arrays grow as they fill then too
    file_.corner_vertex.reserve(size / 2 + 16);
    file_.corner_uv.reserve(size / 2 + 16);
    file_.positions.reserve(size / 8 + 16);
    file_.colors.reserve(size / 8 + 16);
    file_.uvs.reserve(size / 6 + 16);
    file_.primitives.reserve(size / 8 + 16);
    file_.normals.reserve(size / 8 + 16);
    file_.corner_normal.reserve(size / 2 + 16);
  } catch (const std::bad_alloc&) {
  }
}

bool Parser::Feed(const char* begin, const char* end, bool file_start,
                  const std::function<void(size_t)>& done) {
  if (begin == end) return true;  // an empty share may have no storage at all: no memchr on it
  const char* at = begin;
  if (file_start && end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) {
    at += 3;
  }
  // The first NUL and the next CR are each searched once (a CR once a line in a file that
  // has them).
  const char* nul = static_cast<const char*>(std::memchr(begin, '\0', end - begin));
  // Room once the text is known to be text: a binary file, refused at its first NUL, takes none.
  if (room_for_ > 0 && nul == nullptr) {
    MakeRoom(room_for_);
    room_for_ = 0;
  }
  const char* cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
  const char* reported = begin;
  while (at < end) {
    if (cr != nullptr && cr < at) cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
    const char* newline = static_cast<const char*>(std::memchr(at, '\n', end - at));
    const char* text_end = newline != nullptr ? newline : end;
    const char* next = newline != nullptr ? newline + 1 : end;
    if (cr != nullptr && cr < text_end) {
      text_end = cr;
      next = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
    }
    ++line_number_;
    if (nul != nullptr && nul < text_end) return Fail("not a text file");
    const Span line = Trimmed(at, text_end);
    trailing_blank_ = line.end < text_end;
    // The byte after a line that is not the piece's last ends its digits for the quick reading.
    if (!(text_end < end && QuickLine(line)) && !Line(line)) return false;
    at = next;
    if (static_cast<size_t>(at - reported) >= kProgressStep) {
      done(static_cast<size_t>(at - reported));
      reported = at;
    }
  }
  if (at > reported) done(static_cast<size_t>(at - reported));
  return true;
}

Span Parser::Trimmed(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return {begin, end};
}

void Parser::AddVertex(const float* values, size_t count, Span rest) {
  file_.positions.push_back({values[0], values[1], values[2]});
  // Colours: numbers 4 to 6 of six, or 5 to 7 of seven (after a weight).
  const bool colored = count == 6 || count == 7;
  file_.colors.push_back(colored ? PackedOpaqueColor(values + (count - 3)) : kNoCornerColor);
  if (colored) {
    KeepColorText(rest);
  } else if (!file_.color_text_starts.empty()) {
    file_.color_text_starts.push_back(static_cast<uint32_t>(file_.color_texts.size()));
  }
  if (count == 4 || count == 7) Dropped("vertex weights");
  ++current().vertex_count;
}

void Parser::AddUv(const float* values, size_t count) {
  file_.uvs.push_back({values[0], count > 1 ? values[1] : 0.0f});
  if (count == 3) Dropped("third texture coordinates");
}

void Parser::AddNormal(const float* values) {
  file_.normals.push_back({values[0], values[1], values[2]});
  ++file_.normal_count;
}

bool Parser::QuickLine(Span line) {
  const char* at = line.begin;
  if (line.size() < 3) return false;
  if (at[0] == 'f' && at[1] == ' ') return QuickFace({at + 2, line.end});
  if (at[0] != 'v') return false;
  const int kind = at[1] == ' ' ? 0 : at[2] != ' ' ? -1 : at[1] == 't' ? 1 : at[1] == 'n' ? 2 : -1;
  if (kind < 0) return false;
  at += kind == 0 ? 2 : 3;
  float values[3];
  const int count = kind == 1 ? 2 : 3;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (at == line.end || *at++ != ' ')) return false;
    if (!QuickNumber(at, line.end, values[i])) return false;
  }
  if (at != line.end) return false;
  if (kind == 0) AddVertex(values, 3, line);
  if (kind == 1) AddUv(values, 2);
  if (kind == 2) AddNormal(values);
  return true;
}

bool Parser::Line(Span line) {
  if (line.empty()) return true;
  if (*line.begin == '#') {
    if (line.Is(kHiddenMarker)) MarkHidden();
    return true;
  }
  const char* space = line.begin;
  while (space < line.end && !IsBlank(*space)) ++space;
  const Span keyword{line.begin, space};
  const Span rest = Trimmed(space, line.end);
  if (keyword.Is("v") || keyword.Is("vt") || keyword.Is("vn")) return VertexLine(keyword, rest);
  if (keyword.Is("f") || keyword.Is("l") || keyword.Is("p")) {
    return Primitives(*keyword.begin, rest);
  }
  return StateLine(keyword, rest);
}

bool Parser::VertexLine(Span keyword, Span rest) {
  float values[7];
  size_t count = 0;
  if (keyword.Is("v")) {
    if (!Numbers(rest, values, 7, count, 3, "vertex")) return false;
    AddVertex(values, count, rest);
  } else if (keyword.Is("vt")) {
    if (!Numbers(rest, values, 3, count, 1, "texture coordinate")) return false;
    AddUv(values, count);
  } else {
    if (!Numbers(rest, values, 3, count, 3, "normal")) return false;
    AddNormal(values);
  }
  return true;
}

bool Parser::StateLine(Span keyword, Span rest) {
  if (keyword.Is("o")) {
    OpenObject(rest);
  } else if (keyword.Is("usemtl")) {
    // Whether an empty name is ended by a blank is kept: importers read the two apart.
    material_ = MaterialIndex(rest, rest.empty() && trailing_blank_);
  } else if (keyword.Is("mtllib")) {
    if (rest.empty()) return Fail("mtllib names no file");
    file_.materials.libraries.push_back(rest.text());
  } else if (keyword.Is("s")) {
    smoothing_ = TextIndex(rest, smoothing_index_, file_.materials.smoothing_texts);
  } else if (keyword.Is("g")) {
    OpenGroup(rest);
  } else {
    Dropped("'" + keyword.text() + "' lines");
  }
  return true;
}

void Parser::OpenObject(Span name) {
  file_.saw_object = opened_ = true;
  after_group_line_ = false;
  file_.blocks.emplace_back();
  Block& block = file_.blocks.back();
  block.name = name.text();
  block.first_vertex = static_cast<int32_t>(file_.positions.size());
  block.first_primitive = static_cast<uint32_t>(file_.primitives.size());
}

void Parser::OpenGroup(Span name) {
  group_ = TextIndex(name, group_index_, file_.materials.group_names);
  Block block;
  block.name = name.text();
  block.group = group_;
  block.first_vertex = static_cast<int32_t>(file_.positions.size());
  block.first_primitive = static_cast<uint32_t>(file_.primitives.size());
  file_.group_blocks.push_back(std::move(block));
  after_group_line_ = opened_ = true;
}

void Parser::MarkHidden() {
  if (part_ == Part::kLaterShare && !file_.saw_object) {
    if (!opened_) {
      file_.leading_hidden = true;
      return;
    }
    file_.hidden_if_objects = true;
  }
  if (after_group_line_ && !file_.saw_object) {
    file_.group_blocks.back().hidden = true;
  } else {
    current().hidden = true;
  }
}

void Parser::KeepColorText(Span rest) {
  const char* start = rest.end;
  for (int token = 0; token < 3; ++token) {
    while (start > rest.begin && IsSpace(start[-1])) --start;
    while (start > rest.begin && !IsSpace(start[-1])) --start;
  }
  if (file_.color_text_starts.empty()) {
    file_.color_text_starts.assign(file_.positions.size() - 1, 0);
  }
  file_.color_text_starts.push_back(static_cast<uint32_t>(file_.color_texts.size()));
  file_.color_texts.append(start, rest.end);
}

void Parser::Dropped(const std::string& what) {
  std::vector<std::string>& dropped = file_.materials.dropped;
  if (std::find(dropped.begin(), dropped.end(), what) == dropped.end()) dropped.push_back(what);
}

int32_t Parser::TextIndex(Span text, std::unordered_map<std::string, int32_t>& index,
                          std::vector<std::string>& texts) {
  std::string key = text.text();
  auto found = index.find(key);
  if (found != index.end()) return found->second;
  const int32_t next = static_cast<int32_t>(texts.size());
  texts.push_back(key);
  index.emplace(std::move(key), next);
  return next;
}

bool Parser::Numbers(Span rest, float* values, size_t most, size_t& count, size_t least,
                     const char* what) {
  // The tokens one at a time, as Split would find them, without storing them.
  count = 0;
  for (const char* at = rest.begin; at < rest.end;) {
    while (at < rest.end && IsSpace(*at)) ++at;
    if (at == rest.end) break;
    const char* start = at;
    float value = 0.0f;
    if (!ReadNumber(start, rest.end, value, at)) {
      return Fail("unreadable number " + Quoted({start, at}) + " in " + what);
    }
    if (count < most) values[count] = value;
    ++count;
  }
  if (count < least || count > most) {
    return Fail(std::string(what) + " has " + std::to_string(count) + " numbers, expected " +
                (least == most ? std::to_string(least)
                               : std::to_string(least) + " to " + std::to_string(most)));
  }
  return true;
}

bool Parser::Finish() {
  const int32_t counts[3] = {static_cast<int32_t>(file_.positions.size()),
                             static_cast<int32_t>(file_.uvs.size()), file_.normal_count};
  for (const ForwardReference& reference : file_.forward) {
    const int32_t count = counts[reference.kind];
    if (reference.index < count) continue;
    line_number_ = reference.line_number;
    const std::string index = std::to_string(int64_t{reference.index} + 1);
    switch (reference.kind) {
      case 0:
        return Fail("names vertex " + index + ", but the file has " + std::to_string(count) +
                    (count == 1 ? " vertex" : " vertices"));
      case 1:
        return Fail("names texture coordinate " + index + ", but the file has " +
                    std::to_string(count));
      default: return Fail("names normal " + index + ", but the file has " + std::to_string(count));
    }
  }
  line_number_ = 0;
  if (file_.primitives.empty()) return Fail("no faces or lines in the file");
  FinishParsed(file_);
  return true;
}

int32_t Parser::MaterialIndex(Span name, bool spaced) {
  if (name.empty() && part_ != Part::kWhole) file_.read_whole = true;
  if (name.empty() && !spaced && material_ != -1) return -1;
  // No name read has a blank at its end: " " keys the spaced empty name.
  std::string key = spaced ? std::string(" ") : name.text();
  auto found = material_index_.find(key);
  if (found != material_index_.end()) return found->second;
  const int32_t index = static_cast<int32_t>(file_.materials.names.size());
  file_.materials.names.push_back(name.text());
  if (spaced) file_.materials.spaced_empty_name = index;
  material_index_.emplace(std::move(key), index);
  return index;
}

bool Parser::Fail(const std::string& message) {
  error_ = name_ + (line_number_ > 0 ? ":" + std::to_string(line_number_) : std::string()) + ": " +
           message;
  return false;
}
}  // namespace obj_read
