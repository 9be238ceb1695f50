#include "mesh_files/obj_reader.h"

#include <fast_float/fast_float.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/object_builder.h"
#include "mesh_files/color_byte.h"
#include "mesh_files/number_text.h"
#include "mesh_files/progress.h"
#include "mesh_files/work_threads.h"

namespace {

constexpr size_t kProgressStep = size_t{4} << 20;
constexpr size_t kReadBlock = size_t{16} << 20;
constexpr size_t kQuoteMost = 60;  // bytes of a bad token an error line repeats
// Files below this are read on one thread: the threads would cost more than they save.
constexpr size_t kSharedFrom = size_t{1} << 20;
// A later share's material, smoothing group or group before its first usemtl, s or g line:
// whatever the shares before it leave.
constexpr int32_t kInherited = -2;

enum class PrimitiveKind : uint8_t { kFace, kLine, kPoints };

// One f, l or p line. Its corners are corner_count entries from first_corner on.
struct Primitive {
  uint32_t first_corner;
  int32_t corner_count;
  int32_t material;
  PrimitiveKind kind;
  int32_t smoothing;  // index into ObjMaterials::smoothing_texts; -1 none
  int32_t group;      // index into ObjMaterials::group_names; -1 none
};

// An `o` block: a span of the file, so its vertices and primitives are contiguous ranges.
struct Block {
  std::string name;
  bool hidden = false;
  bool named = true;   // an `o` or `g` line gave the name; blocks[0] has none
  int32_t group = -1;  // the group a `g` block's line opened

  int32_t first_vertex = 0, vertex_count = 0;
  uint32_t first_primitive = 0, primitive_count = 0;
};

// A corner naming a vertex, uv or normal not yet read; checked once the whole file is.
struct ForwardReference {
  uint32_t corner;
  int32_t index;  // 0-based
  int32_t line_number;
  uint8_t kind;  // 0 vertex, 1 uv, 2 normal
};

// A negative index in a share of the file read on its own thread: counted from the share's
// start, it is fixed by the merge, which adds the count of its kind in the shares before.
struct RelativeIndex {
  uint32_t corner;  // within the share
  int32_t value;    // the index as far as the share knows; may be negative
  uint8_t kind;     // 0 vertex, 1 uv, 2 normal
};

// Everything the file says, as flat arrays; the objects are built from it once it is all read.
struct ParsedFile {
  std::vector<Block> blocks;  // blocks[0]: before the first `o`
  std::vector<Primitive> primitives;
  std::vector<int32_t> corner_vertex;       // file-wide, 0-based
  std::vector<int32_t> corner_uv;           // file-wide, 0-based, -1 when absent
  std::vector<Point3> positions;            // per v line
  std::vector<uint32_t> colors;             // per v line, packed
  std::vector<Coord2> uvs;                  // per vt line
  std::vector<Point3> normals;              // per vn line
  std::vector<int32_t> corner_normal;       // file-wide, -1 when absent; empty when none has one
  bool has_normals = false;                 // a corner named a normal
  std::string color_texts;                  // the colour part of each coloured v line
  std::vector<uint32_t> color_text_starts;  // per v line once one is coloured; empty before
  std::vector<ForwardReference> forward;
  int32_t normal_count = 0;
  ObjMaterials materials;
  std::vector<Block> group_blocks;  // one per `g` line, for a file without `o`
  bool saw_object = false;          // an `o` line
  // What a share of the file leaves to the merge: its negative indices, its largest positive
  // index of each kind (0-based; -1 when none), its material, smoothing group and group after
  // its last line, and whether a `g` line came after its last `o` (-1: it has neither).
  std::vector<RelativeIndex> relative;
  int32_t largest_index[3] = {-1, -1, -1};
  int32_t material_at_end = -1, smoothing_at_end = -1, group_at_end = -1;
  int8_t after_group_at_end = -1;
  // A hidden mark before the share's first `o` or `g` line; one after a `g` line and no `o`,
  // which marks the object in force instead when a share before saw an `o`.
  bool leading_hidden = false, hidden_if_objects = false;
  bool read_whole = false;  // a share holds what only a reading of the whole file can place
  bool mixed_uvs = false;   // some primitives name texture coordinates, others none
};

inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

struct Span {
  const char* begin;
  const char* end;
  bool empty() const { return begin == end; }
  size_t size() const { return static_cast<size_t>(end - begin); }
  std::string text() const { return std::string(begin, end); }
  bool Is(const char* word) const {
    const size_t n = std::strlen(word);
    return size() == n && std::memcmp(begin, word, n) == 0;
  }
};

// The number grammar of the files read: [+-] digits [. digits] [e [+-] digits], or a leading
// dot; finite in float. Read to the nearest float, ties to even, so a float written as its
// shortest decimal comes back bit for bit. The number starts at begin and ends at the next white
// space or at end, where token_end is left whether it reads or not.
bool ReadNumber(const char* begin, const char* end, float& value, const char*& token_end) {
  const char* at = begin;
  if (at < end && (*at == '+' || *at == '-')) ++at;
  // fast_float would also take inf and nan; it takes no '+'.
  bool ok = at < end && (IsDigit(*at) || *at == '.');
  if (ok) {
    const char* start = *begin == '+' ? begin + 1 : begin;
    const fast_float::from_chars_result read = fast_float::from_chars(start, end, value);
    ok = read.ec == std::errc() && (read.ptr == end || IsSpace(*read.ptr)) && std::isfinite(value);
    at = std::max(at, read.ptr);
  }
  while (!ok && at < end && !IsSpace(*at)) ++at;
  token_end = at;
  return ok;
}

// [-]digits[.digits] of at most seven significant digits or so (a whole part below 2^24), up to
// the next blank or end: the float nearest to it, as ReadNumber reads it, without its
// generality. Both operands of the division are exact floats, so the one rounding is the
// number's own. false (at anywhere) leaves the number to ReadNumber.
inline bool QuickNumber(const char*& at, const char* end, float& value) {
#if FLT_EVAL_METHOD == 0
  static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const bool negative = at < end && *at == '-';
  if (negative) ++at;
  uint32_t digits = 0;
  const char* start = at;
  for (; at < end && IsDigit(*at); ++at) digits = digits * 10 + static_cast<uint32_t>(*at - '0');
  if (at == start || at - start > 8) return false;
  int decimals = 0;
  if (at < end && *at == '.') {
    const char* point = ++at;
    for (; at < end && IsDigit(*at); ++at) {
      digits = digits * 10 + static_cast<uint32_t>(*at - '0');
      if (digits > (uint32_t{1} << 24)) return false;
    }
    decimals = static_cast<int>(at - point);
    if (decimals == 0 || decimals > 10) return false;
  }
  if (digits > (uint32_t{1} << 24) || (at < end && *at != ' ')) return false;
  const float magnitude = static_cast<float>(digits) / kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
#else
  (void)at;
  (void)end;
  (void)value;
  return false;
#endif
}

// A token as an error line quotes it: whole up to kQuoteMost bytes, else its start (never cut
// inside a UTF-8 sequence) and its length.
std::string Quoted(Span token) {
  if (token.size() <= kQuoteMost) return "'" + token.text() + "'";
  size_t cut = kQuoteMost;
  while (cut > 0 && (static_cast<unsigned char>(token.begin[cut]) & 0xC0) == 0x80) --cut;
  return "'" + std::string(token.begin, cut) + "...' (" + std::to_string(token.size()) + " bytes)";
}

// A nonzero int32 written as [+-]digits: what ParseWholeInt takes, without its generality.
bool ReadIndex(Span text, int32_t& value) {
  const char* at = text.begin;
  bool negative = false;
  if (at < text.end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  if (at == text.end || text.end - at > 10)
    return ParseWholeInt(text.begin, text.end, value) && value != 0;
  int64_t number = 0;
  for (; at < text.end; ++at) {
    if (!IsDigit(*at)) return false;
    number = number * 10 + (*at - '0');
  }
  if (negative) number = -number;
  if (number == 0 || number > INT32_MAX || number < INT32_MIN) return false;
  value = static_cast<int32_t>(number);
  return true;
}

// For each block, one past the last block of its run: the least span of consecutive blocks
// such that no face uses a vertex declared outside its run. A block of neither vertices nor
// faces joins the next.
std::vector<size_t> GroupRuns(const ParsedFile& file, const std::vector<Block>& blocks) {
  std::vector<int32_t> firsts;
  for (const Block& block : blocks) firsts.push_back(block.first_vertex);
  // reach[b]: the last block that a face of b, or of a block that uses b's vertices, reaches.
  std::vector<size_t> reach(blocks.size());
  for (size_t b = 0; b < blocks.size(); ++b) reach[b] = b;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Block& block = blocks[b];
    if (block.vertex_count == 0 && block.primitive_count == 0 && b + 1 < blocks.size()) {
      reach[b] = b + 1;
    }
    for (uint32_t p = 0; p < block.primitive_count; ++p) {
      const Primitive& primitive = file.primitives[block.first_primitive + p];
      for (int32_t c = 0; c < primitive.corner_count; ++c) {
        const int32_t vertex = file.corner_vertex[primitive.first_corner + c];
        if (vertex >= block.first_vertex && vertex < block.first_vertex + block.vertex_count) {
          continue;
        }
        const size_t owner = static_cast<size_t>(
            std::upper_bound(firsts.begin(), firsts.end(), vertex) - firsts.begin() - 1);
        reach[std::min(owner, b)] = std::max(reach[std::min(owner, b)], std::max(owner, b));
      }
    }
  }
  std::vector<size_t> run_end(blocks.size());
  for (size_t b = 0; b < blocks.size();) {
    size_t end = reach[b] + 1;
    for (size_t inside = b; inside < end; ++inside) end = std::max(end, reach[inside] + 1);
    run_end[b] = end;
    b = end;
  }
  return run_end;
}

// Groups and no objects: groups that share vertices make one object (an exporter writes one
// object's vertices under its first group and its faces under a group per material), named
// by its first group; what comes before the first group is the default object, or joins the
// groups that use its vertices.
void ObjectsOfGroups(ParsedFile& file) {
  std::vector<Block> blocks;
  blocks.push_back(std::move(file.blocks[0]));
  for (Block& block : file.group_blocks) blocks.push_back(std::move(block));
  file.group_blocks.clear();
  const int32_t vertex_end = static_cast<int32_t>(file.positions.size());
  const uint32_t primitive_end = static_cast<uint32_t>(file.primitives.size());
  for (size_t b = 0; b < blocks.size(); ++b) {
    const bool last = b + 1 == blocks.size();
    Block& block = blocks[b];
    block.vertex_count = (last ? vertex_end : blocks[b + 1].first_vertex) - block.first_vertex;
    block.primitive_count =
        (last ? primitive_end : blocks[b + 1].first_primitive) - block.first_primitive;
  }
  const std::vector<size_t> run_end = GroupRuns(file, blocks);
  file.blocks.clear();
  for (size_t b = 0; b < blocks.size(); b = run_end[b]) {
    Block run = std::move(blocks[b]);
    for (size_t other = b + 1; other < run_end[b]; ++other) {
      const Block& next = blocks[other];
      if (!run.named) {
        run.name = next.name;
        run.named = true;
        run.group = next.group;
      }
      run.hidden = run.hidden || next.hidden;
      run.vertex_count += next.vertex_count;
      run.primitive_count += next.primitive_count;
    }
    file.blocks.push_back(std::move(run));
  }
  // The default block stays first, even when it holds nothing and is skipped.
  if (file.blocks[0].named) {
    file.blocks.insert(file.blocks.begin(), Block());
    file.blocks[0].named = false;
  }
  file.materials.groups_are_objects = true;
}

// What follows the last line of a good file, read whole or put together from its shares: the
// end of the last colour text, and the objects of a file of groups only.
void FinishParsed(ParsedFile& file) {
  if (!file.color_text_starts.empty()) {
    file.color_text_starts.push_back(static_cast<uint32_t>(file.color_texts.size()));
  }
  if (!file.saw_object && !file.group_blocks.empty()) ObjectsOfGroups(file);
}

// The whole pages inside [begin, end), when there are any.
bool WholePages(const void* begin, const void* end, uintptr_t& from, uintptr_t& to) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
  to = reinterpret_cast<uintptr_t>(end) & ~(page - 1);
  return to > from;
}

// Makes [begin, end) resident from several threads, so that the one thread that then writes
// there does not stop at every page. (Huge pages are not asked for: where the kernel readies
// fresh ones as they are first touched, that costs more than the faults they save.)
void Populate(void* begin, void* end, int threads) {
  constexpr uintptr_t kWorthIt = uintptr_t{1} << 20;  // below, the calls cost more than they save
  uintptr_t from, to;
  if (!WholePages(begin, end, from, to) || to - from < kWorthIt) return;
#ifdef MADV_POPULATE_WRITE
  constexpr uintptr_t kStep = uintptr_t{32} << 20;
  RunInParallel((to - from + kStep - 1) / kStep, threads, [&](size_t i) {
    const uintptr_t at = from + i * kStep;
    madvise(reinterpret_cast<void*>(at), std::min(kStep, to - at), MADV_POPULATE_WRITE);
  });
#else
  (void)threads;
#endif
}

// vector grown to size, its new room made resident first by several threads.
template <typename Vector>
void GrowTo(Vector& vector, size_t size, int threads) {
  if (size <= vector.size()) return;
  vector.reserve(size);
  Populate(vector.data() + vector.size(), vector.data() + size, threads);
  vector.resize(size);
}

// The room for count more items past what vector holds made resident on several threads.
template <typename Vector>
void PopulateRoom(Vector& vector, size_t count, int threads) {
  if (vector.capacity() - vector.size() >= count) {
    Populate(vector.data() + vector.size(), vector.data() + vector.size() + count, threads);
  }
}

// Which part of the file a parser reads: all of it, its first share or a later share. A share
// knows nothing of the shares before it, so it leaves to the merge what depends on them:
// negative indices, indices past its own lines, the material in force and the object its first
// lines belong to.
enum class Part : uint8_t { kWhole, kFirstShare, kLaterShare };

class Parser {
 public:
  Parser(const std::string& name, ParsedFile& file, Part part = Part::kWhole)
      : name_(name), file_(file), part_(part) {
    file_.blocks.emplace_back();
    // A later share's first block goes on with the object in force where the share begins.
    if (part != Part::kLaterShare) {
      file_.blocks[0].name = "default";
      file_.blocks[0].named = false;
    }
    if (part == Part::kLaterShare) material_ = smoothing_ = group_ = kInherited;
  }

  // The whole file, with a progress line on progress_out.
  bool Run(const char* data, size_t size, std::ostream* progress_out) {
    ProgressLine progress(progress_out, "reading " + name_, size);
    Reserve(size);
    if (size == 0) return Finish();  // an empty file may come with no storage: no pointer sums
    const char* next_progress = data + std::min(size, kProgressStep);
    return Lines(data, data + size,
                 [&](const char* at) {
                   if (at < next_progress) return;
                   progress.Update(static_cast<uint64_t>(at - data));
                   next_progress = at + kProgressStep;
                 }) &&
           Finish();
  }

  // A share of whole lines; reserve: the bytes its arrays make room for (the first share's
  // become the file's). done gets the bytes read, a few megabytes at a time.
  bool RunShare(const char* begin, const char* end, size_t reserve,
                const std::function<void(size_t)>& done) {
    Reserve(reserve);
    const char* reported = begin;
    const bool ok = Lines(begin, end, [&](const char* at) {
      if (static_cast<size_t>(at - reported) < kProgressStep) return;
      done(static_cast<size_t>(at - reported));
      reported = at;
    });
    file_.material_at_end = material_;
    file_.smoothing_at_end = smoothing_;
    file_.group_at_end = group_;
    if (opened_) file_.after_group_at_end = after_group_line_ ? 1 : 0;
    return ok;
  }

  const std::string& error() const { return error_; }

 private:
  // Room for what the bytes can hold at most in the common shapes (a corner takes two bytes
  // or more, a vertex eight): reserved pages that are never touched cost no memory.
  void Reserve(size_t size) {
    file_.corner_vertex.reserve(size / 2 + 16);
    file_.corner_uv.reserve(size / 2 + 16);
    file_.positions.reserve(size / 8 + 16);
    file_.colors.reserve(size / 8 + 16);
    file_.uvs.reserve(size / 6 + 16);
    file_.primitives.reserve(size / 8 + 16);
    file_.normals.reserve(size / 8 + 16);
    file_.corner_normal.reserve(size / 2 + 16);
  }

  // Every line of [begin, end); a byte order mark is skipped at the file's start. A line ends at
  // LF, CR LF or a CR alone.
  template <typename Progress>
  bool Lines(const char* begin, const char* end, Progress progress) {
    if (begin == end) return true;  // an empty share may have no storage at all: no memchr on it
    const char* at = begin;
    if (part_ != Part::kLaterShare && end - begin >= 3 &&
        std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) {
      at += 3;
    }
    // The first NUL and the next CR are each searched once (a CR once a line in a file that
    // has them).
    const char* nul = static_cast<const char*>(std::memchr(begin, '\0', end - begin));
    const char* cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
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
      if (!Line(line)) return false;
      at = next;
      progress(at);
    }
    return true;
  }

  static Span Trimmed(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return {begin, end};
  }

  // The tokens of rest, split at any white space, into tokens_.
  void Split(Span rest) {
    tokens_.clear();
    const char* at = rest.begin;
    while (at < rest.end) {
      while (at < rest.end && IsSpace(*at)) ++at;
      const char* start = at;
      while (at < rest.end && !IsSpace(*at)) ++at;
      if (at > start) tokens_.push_back({start, at});
    }
  }

  Block& current() { return file_.blocks.back(); }

  // A v line's count numbers, rest the text after its keyword.
  void AddVertex(const float* values, size_t count, Span rest) {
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

  void AddUv(const float* values, size_t count) {
    file_.uvs.push_back({values[0], count > 1 ? values[1] : 0.0f});
    if (count == 3) Dropped("third texture coordinates");
  }

  void AddNormal(const float* values) {
    file_.normals.push_back({values[0], values[1], values[2]});
    ++file_.normal_count;
  }

  // The lines exporters write most, "v x y z", "vt u v", "vn x y z" and "f ..." of plain
  // numbers and single spaces, read without the keyword search and the token loop. false,
  // with nothing stored, leaves the line to the general reading, which reads it the same.
  bool QuickLine(Span line) {
    const char* at = line.begin;
    if (line.size() < 3) return false;
    if (at[0] == 'f' && at[1] == ' ') return QuickFace({at + 2, line.end});
    if (at[0] != 'v') return false;
    const int kind = at[1] == ' '   ? 0
                     : at[2] != ' ' ? -1
                     : at[1] == 't' ? 1
                     : at[1] == 'n' ? 2
                                    : -1;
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

  bool Line(Span line) {
    if (line.empty()) return true;
    if (QuickLine(line)) return true;
    if (*line.begin == '#') {
      if (line.Is(kHiddenMarker)) MarkHidden();
      return true;
    }
    const char* space = line.begin;
    while (space < line.end && !IsBlank(*space)) ++space;
    const Span keyword{line.begin, space};
    const Span rest = Trimmed(space, line.end);

    if (keyword.Is("v")) {
      float values[7];
      size_t count = 0;
      if (!Numbers(rest, values, 7, count, 3, "vertex")) return false;
      AddVertex(values, count, rest);
    } else if (keyword.Is("vt")) {
      float values[3];
      size_t count = 0;
      if (!Numbers(rest, values, 3, count, 1, "texture coordinate")) return false;
      AddUv(values, count);
    } else if (keyword.Is("vn")) {
      float values[3];
      size_t count = 0;
      if (!Numbers(rest, values, 3, count, 3, "normal")) return false;
      AddNormal(values);
    } else if (keyword.Is("f")) {
      return QuickFace(rest) || Primitives('f', rest);
    } else if (keyword.Is("l") || keyword.Is("p")) {
      return Primitives(*keyword.begin, rest);
    } else if (keyword.Is("o")) {
      file_.saw_object = opened_ = true;
      after_group_line_ = false;
      file_.blocks.emplace_back();
      Block& block = file_.blocks.back();
      block.name = rest.text();
      block.first_vertex = static_cast<int32_t>(file_.positions.size());
      block.first_primitive = static_cast<uint32_t>(file_.primitives.size());
    } else if (keyword.Is("usemtl")) {
      // Whether an empty name is ended by a blank is kept: importers read the two apart.
      material_ = MaterialIndex(rest, rest.empty() && trailing_blank_);
    } else if (keyword.Is("mtllib")) {
      if (rest.empty()) return Fail("mtllib names no file");
      file_.materials.libraries.push_back(rest.text());
    } else if (keyword.Is("s")) {
      smoothing_ = TextIndex(rest, smoothing_index_, file_.materials.smoothing_texts);
    } else if (keyword.Is("g")) {
      group_ = TextIndex(rest, group_index_, file_.materials.group_names);
      Block block;
      block.name = rest.text();
      block.group = group_;
      block.first_vertex = static_cast<int32_t>(file_.positions.size());
      block.first_primitive = static_cast<uint32_t>(file_.primitives.size());
      file_.group_blocks.push_back(std::move(block));
      after_group_line_ = opened_ = true;
    } else {
      Dropped("'" + keyword.text() + "' lines");
    }
    return true;
  }

  // The marker follows the line that opened its object: an `o`, or a `g` of a file of groups
  // only (decided at the end, so both are marked). A later share that has seen no `o` does not
  // know which it is, and leaves that to the merge.
  void MarkHidden() {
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

  // The text of a v line's last three numbers, its colour, kept to be written back as it was.
  void KeepColorText(Span rest) {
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

  void Dropped(const std::string& what) {
    std::vector<std::string>& dropped = file_.materials.dropped;
    if (std::find(dropped.begin(), dropped.end(), what) == dropped.end()) dropped.push_back(what);
  }

  int32_t TextIndex(Span text, std::unordered_map<std::string, int32_t>& index,
                    std::vector<std::string>& texts) {
    std::string key = text.text();
    auto found = index.find(key);
    if (found != index.end()) return found->second;
    const int32_t next = static_cast<int32_t>(texts.size());
    texts.push_back(key);
    index.emplace(std::move(key), next);
    return next;
  }

  // Every token must be a number (the first that is not is named), then their count in range.
  bool Numbers(Span rest, float* values, size_t most, size_t& count, size_t least,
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

  bool Primitives(char letter, Span rest) {
    const PrimitiveKind kind = letter == 'f'   ? PrimitiveKind::kFace
                               : letter == 'l' ? PrimitiveKind::kLine
                                               : PrimitiveKind::kPoints;
    const int32_t least = kind == PrimitiveKind::kFace ? 3 : kind == PrimitiveKind::kLine ? 2 : 1;
    const char* what = kind == PrimitiveKind::kFace   ? "face"
                       : kind == PrimitiveKind::kLine ? "line"
                                                      : "point";
    Split(rest);
    const int32_t count = static_cast<int32_t>(std::min<size_t>(tokens_.size(), INT32_MAX));
    if (count < least) {
      return Fail(std::string(what) + " needs at least " + std::to_string(least) +
                  (least == 1 ? " vertex" : " vertices"));
    }
    if (kind == PrimitiveKind::kFace && count > standin::kMaxFaceCorners) {
      return Fail("face has more than " + std::to_string(standin::kMaxFaceCorners) + " corners");
    }
    if (file_.corner_vertex.size() + tokens_.size() > UINT32_MAX) {
      return Fail("more corners than the reader can hold");
    }
    const uint32_t first = static_cast<uint32_t>(file_.corner_vertex.size());
    for (const Span& token : tokens_) {
      if (!Corner(token, what)) return false;
    }
    file_.primitives.push_back({first, count, material_, kind, smoothing_, group_});
    ++current().primitive_count;
    return true;
  }

  // A face of three to standin::kMaxFaceCorners corners, each "v", "v/t", "v//n" or "v/t/n" of
  // unsigned indices under a billion, read in one scan of the line with no token list. Anything
  // else (signs, zeros, other spaces, a corner too many) is false with nothing stored, and the
  // general reading takes the line, words its error if any.
  bool QuickFace(Span rest) {
    int32_t v[standin::kMaxFaceCorners], vt[standin::kMaxFaceCorners], vn[standin::kMaxFaceCorners];
    int32_t count = 0;
    const char* at = rest.begin;
    const char* const end = rest.end;
    // Digits up to the next '/', blank or the end; 0 when there are none or too many.
    auto index = [&]() -> int32_t {
      int32_t value = 0;
      const char* start = at;
      for (; at < end && IsDigit(*at); ++at) {
        if (at - start < 9) value = value * 10 + (*at - '0');  // ten digits would overflow
      }
      return at - start > 9 ? 0 : value;
    };
    while (at < end) {
      if (count == standin::kMaxFaceCorners) return false;
      vt[count] = vn[count] = 0;
      if ((v[count] = index()) == 0) return false;
      if (at < end && *at == '/') {
        ++at;
        if (at < end && *at != '/' && (vt[count] = index()) == 0) return false;
        if (at < end && *at == '/') {
          ++at;
          if ((vn[count] = index()) == 0) return false;
        }
      }
      ++count;
      if (at == end) break;
      if (*at != ' ') return false;
      while (at < end && *at == ' ') ++at;
    }
    if (count < 3) return false;
    if (file_.corner_vertex.size() + static_cast<size_t>(count) > UINT32_MAX) return false;
    const uint32_t first = static_cast<uint32_t>(file_.corner_vertex.size());
    for (int32_t c = 0; c < count; ++c) {
      if (!Resolve(v[c], vt[c], vn[c])) return false;  // positive indices: never fails
    }
    file_.primitives.push_back({first, count, material_, PrimitiveKind::kFace, smoothing_, group_});
    ++current().primitive_count;
    return true;
  }

  // "v", "v/t", "v//n" or "v/t/n" of plain indices in one scan; false leaves the token to the
  // general reading, which also words the errors.
  static bool QuickCorner(Span token, int32_t& v, int32_t& vt, int32_t& vn) {
    const char* at = token.begin;
    auto index = [&](int32_t& value) {
      const char* start = at;
      while (at < token.end && *at != '/') ++at;
      return ReadIndex({start, at}, value);
    };
    vt = vn = 0;
    if (!index(v)) return false;
    if (at == token.end) return true;
    ++at;
    if (at < token.end && *at != '/' && !index(vt)) return false;
    if (at == token.end) return true;
    ++at;
    return index(vn) && at == token.end;
  }

  bool Corner(Span token, const char* what) {
    int32_t v = 0, vt = 0, vn = 0;
    if (!QuickCorner(token, v, vt, vn) && !SlowCorner(token, what, v, vt, vn)) return false;
    return Resolve(v, vt, vn);
  }

  bool SlowCorner(Span token, const char* what, int32_t& v, int32_t& vt, int32_t& vn) {
    Span parts[3];
    int part_count = 0;
    const char* start = token.begin;
    for (;;) {
      const char* slash = std::find(start, token.end, '/');
      if (part_count == 3)
        return Fail("unreadable " + std::string(what) + " corner " + Quoted(token));
      parts[part_count++] = {start, slash};
      if (slash == token.end) break;
      start = slash + 1;
    }
    v = vt = vn = 0;
    bool ok = ReadIndex(parts[0], v);
    if (ok && part_count >= 2 && !parts[1].empty()) ok = ReadIndex(parts[1], vt);
    if (ok && part_count == 3) ok = ReadIndex(parts[2], vn);
    if (!ok) return Fail("unreadable " + std::string(what) + " corner " + Quoted(token));
    return true;
  }

  bool Resolve(int32_t v, int32_t vt, int32_t vn) {
    if (part_ != Part::kWhole) return ResolveInShare(v, vt, vn);
    const int32_t vertex_count = static_cast<int32_t>(file_.positions.size());
    const int32_t uv_count = static_cast<int32_t>(file_.uvs.size());
    const int32_t normal_count = file_.normal_count;
    // Negative indices count back from the last line of their kind read so far.
    const int32_t vertex = v > 0 ? v - 1 : vertex_count + v;
    const int32_t uv = vt == 0 ? -1 : vt > 0 ? vt - 1 : uv_count + vt;
    const int32_t normal = vn == 0 ? -1 : vn > 0 ? vn - 1 : normal_count + vn;
    if (vertex < 0) {
      return Fail("names vertex " + std::to_string(v) + ", but only " +
                  std::to_string(vertex_count) + " come before it");
    }
    if (vt < 0 && uv < 0) {
      return Fail("names texture coordinate " + std::to_string(vt) + ", but only " +
                  std::to_string(uv_count) + " come before it");
    }
    if (vn < 0 && normal < 0) {
      return Fail("names normal " + std::to_string(vn) + ", but only " +
                  std::to_string(normal_count) + " come before it");
    }
    const uint32_t corner = static_cast<uint32_t>(file_.corner_vertex.size());
    if (vertex >= vertex_count) file_.forward.push_back({corner, vertex, line_number_, 0});
    if (uv >= uv_count) file_.forward.push_back({corner, uv, line_number_, 1});
    if (normal >= normal_count) file_.forward.push_back({corner, normal, line_number_, 2});
    if (normal >= 0 && !file_.has_normals) {
      file_.has_normals = true;
      file_.corner_normal.assign(file_.corner_vertex.size(), -1);
    }
    if (file_.has_normals) file_.corner_normal.push_back(normal);
    file_.corner_vertex.push_back(vertex);
    file_.corner_uv.push_back(uv);
    return true;
  }

  // In a share, an index is kept as the share sees it: a positive one is the file's own, a
  // negative one counts back from the share's start and is listed for the merge.
  bool ResolveInShare(int32_t v, int32_t vt, int32_t vn) {
    const uint32_t corner = static_cast<uint32_t>(file_.corner_vertex.size());
    const int32_t counts[3] = {static_cast<int32_t>(file_.positions.size()),
                               static_cast<int32_t>(file_.uvs.size()), file_.normal_count};
    const int32_t given[3] = {v, vt, vn};
    int32_t resolved[3];
    for (uint8_t kind = 0; kind < 3; ++kind) {
      const int32_t index = given[kind];
      resolved[kind] = index > 0 ? index - 1 : counts[kind] + index;
      if (index > 0) {
        file_.largest_index[kind] = std::max(file_.largest_index[kind], index - 1);
      } else if (index < 0) {
        file_.relative.push_back({corner, resolved[kind], kind});
      }
    }
    if (vn != 0 && !file_.has_normals) {
      file_.has_normals = true;
      file_.corner_normal.assign(file_.corner_vertex.size(), -1);
    }
    if (file_.has_normals) file_.corner_normal.push_back(vn == 0 ? -1 : resolved[2]);
    file_.corner_vertex.push_back(resolved[0]);
    file_.corner_uv.push_back(vt == 0 ? -1 : resolved[1]);
    return true;
  }

  // After the last line: corners that name vertices or coordinates past the end of the file.
  bool Finish() {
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
        default:
          return Fail("names normal " + index + ", but the file has " + std::to_string(count));
      }
    }
    line_number_ = 0;
    if (file_.primitives.empty()) return Fail("no faces or lines in the file");
    FinishParsed(file_);
    return true;
  }

  // An empty name ends the material in force; with none in force it is a material of its own,
  // so that the line is written back as the file had it.
  // The empty name followed by a blank is a material of its own, whatever is in force. A share
  // does not know what is in force before it, so a share with an empty name is read again as
  // part of the whole file.
  int32_t MaterialIndex(Span name, bool spaced) {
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

  bool Fail(const std::string& message) {
    error_ = name_ + (line_number_ > 0 ? ":" + std::to_string(line_number_) : std::string()) +
             ": " + message;
    return false;
  }

  const std::string& name_;
  ParsedFile& file_;
  const Part part_;
  std::vector<Span> tokens_;
  std::unordered_map<std::string, int32_t> material_index_;
  std::string error_;
  int32_t line_number_ = 0;
  int32_t material_ = -1;
  int32_t smoothing_ = -1, group_ = -1;
  std::unordered_map<std::string, int32_t> smoothing_index_, group_index_;
  bool opened_ = false;            // an `o` or `g` line
  bool after_group_line_ = false;  // a `g` line came after the last `o`
  bool trailing_blank_ = false;    // the line being read had blanks after its last word
};

// Room for what a cut adds, so that the first new face does not double the corner arrays: in
// proportion, so that many small objects cost no more than one large one.
size_t WithRoom(size_t count) { return count + count / 8; }

size_t FaceCountOf(const Primitive& primitive) {
  const size_t n = static_cast<size_t>(primitive.corner_count);
  return primitive.kind == PrimitiveKind::kFace   ? 1
         : primitive.kind == PrimitiveKind::kLine ? n - 1
                                                  : n;
}

size_t CornerCountOf(const Primitive& primitive) {
  const size_t n = static_cast<size_t>(primitive.corner_count);
  return primitive.kind == PrimitiveKind::kLine ? 2 * (n - 1) : n;
}

// One block's object: which file-wide vertices it holds and where.
struct BlockVertices {
  int32_t own_first = 0, own_end = 0;  // the block's own vertices, file-wide
  std::vector<int32_t> borrowed;       // other blocks' vertices its corners name, in file order
  int32_t Local(int32_t vertex, const std::vector<int32_t>& borrowed_local) const {
    return vertex >= own_first && vertex < own_end ? vertex - own_first : borrowed_local[vertex];
  }
};

// A run of a block's primitives, written on a thread of its own: where its faces and corners
// start in the object, and the vertices outside the block its corners name.
struct PrimitiveRun {
  uint32_t first = 0, end = 0;  // the block's primitives [first, end)
  size_t face = 0, corner = 0;
  bool faces_only = true;
  std::vector<int32_t> outside;
};

constexpr uint32_t kRunPrimitives = uint32_t{1} << 15;

// A block's primitives in runs, each counted on some thread, placed one after another; the
// totals after the last.
struct BlockRuns {
  std::vector<PrimitiveRun> runs;
  size_t faces = 0, corners = 0;
  bool faces_only = true;
};

BlockRuns RunsOf(const ParsedFile& file, const Block& block, const BlockVertices& vertices,
                 int threads) {
  BlockRuns made;
  for (uint32_t p = 0; p < block.primitive_count; p += kRunPrimitives) {
    made.runs.emplace_back();
    made.runs.back().first = p;
    made.runs.back().end = std::min(block.primitive_count, p + kRunPrimitives);
  }
  const Primitive* primitives = file.primitives.data() + block.first_primitive;
  RunInParallel(made.runs.size(), threads, [&](size_t r) {
    PrimitiveRun& run = made.runs[r];
    for (uint32_t p = run.first; p < run.end; ++p) {
      const Primitive& primitive = primitives[p];
      run.faces_only = run.faces_only && primitive.kind == PrimitiveKind::kFace;
      run.face += FaceCountOf(primitive);
      run.corner += CornerCountOf(primitive);
      const int32_t* corners = file.corner_vertex.data() + primitive.first_corner;
      for (int32_t c = 0; c < primitive.corner_count; ++c) {
        if (corners[c] < vertices.own_first || corners[c] >= vertices.own_end) {
          run.outside.push_back(corners[c]);
        }
      }
    }
  });
  for (PrimitiveRun& run : made.runs) {
    const size_t faces = run.face, corners = run.corner;
    run.face = made.faces;
    run.corner = made.corners;
    made.faces += faces;
    made.corners += corners;
    made.faces_only = made.faces_only && run.faces_only;
  }
  return made;
}

// The faces of one run of a block: a face as it is, a polyline one line per segment, points one
// each. corner_vertex is where the file's corner vertices are read from.
void WriteRunFaces(const ParsedFile& file, const Block& block, const PrimitiveRun& run,
                   const BlockVertices& vertices, const std::vector<int32_t>& borrowed_local,
                   const int32_t* corner_vertex, standin::ObjectBuilder::RangeWriter& writer) {
  auto corner = [&](uint32_t k) {
    const int32_t vertex = corner_vertex[k];
    const int32_t uv = file.corner_uv[k];
    writer.AppendCorner(vertices.Local(vertex, borrowed_local),
                        uv >= 0 ? file.uvs[uv] : Coord2{0.0f, 0.0f}, file.colors[vertex]);
  };
  const Primitive* primitives = file.primitives.data() + block.first_primitive;
  for (uint32_t p = run.first; p < run.end; ++p) {
    const Primitive& primitive = primitives[p];
    const uint32_t first = primitive.first_corner;
    const int32_t n = primitive.corner_count;
    if (primitive.kind == PrimitiveKind::kFace) {
      writer.AppendFace(n, primitive.material);
      for (int32_t c = 0; c < n; ++c) corner(first + c);
    } else if (primitive.kind == PrimitiveKind::kLine) {
      for (int32_t c = 0; c + 1 < n; ++c) {
        writer.AppendFace(2, primitive.material);
        corner(first + c);
        corner(first + c + 1);
      }
    } else {
      for (int32_t c = 0; c < n; ++c) {
        writer.AppendFace(1, primitive.material);
        corner(first + c);
      }
    }
  }
}

bool WithoutUv(const ParsedFile& file, const Primitive& primitive) {
  const int32_t* uvs = file.corner_uv.data() + primitive.first_corner;
  return std::all_of(uvs, uvs + primitive.corner_count, [](int32_t uv) { return uv < 0; });
}

// Whether some primitives name texture coordinates and others do not.
bool MixedUvs(const ParsedFile& file) {
  bool with = false, without = false;
  for (const Primitive& primitive : file.primitives) {
    (WithoutUv(file, primitive) ? without : with) = true;
    if (with && without) return true;
  }
  return false;
}

// One run's share of its object's extras: its faces' smoothing groups, groups and missing
// coordinates, its corners' normals, in the order WriteRunFaces writes them; whether a corner
// had a normal.
bool FillRunExtras(const ParsedFile& file, const Block& block, const PrimitiveRun& run,
                   ObjObjectExtras& extras) {
  const Primitive* primitives = file.primitives.data() + block.first_primitive;
  size_t face = run.face, corner = run.corner;
  bool any_normal = false;
  auto put_normal = [&](uint32_t k) {
    const int32_t normal = file.corner_normal[k];
    any_normal = any_normal || normal >= 0;
    extras.corner_normals[corner++] = normal >= 0 ? file.normals[normal] : Point3{NAN, 0.0f, 0.0f};
  };
  for (uint32_t p = run.first; p < run.end; ++p) {
    const Primitive& primitive = primitives[p];
    const size_t faces = FaceCountOf(primitive);
    std::fill_n(extras.face_smoothing.begin() + face, faces, primitive.smoothing);
    std::fill_n(extras.face_group.begin() + face, faces, primitive.group);
    if (file.mixed_uvs) {
      std::fill_n(extras.face_without_uv.begin() + face, faces, WithoutUv(file, primitive) ? 1 : 0);
    }
    face += faces;
    if (!file.has_normals) continue;
    const uint32_t first = primitive.first_corner;
    const int32_t n = primitive.corner_count;
    for (int32_t c = 0; c < n; ++c) {
      put_normal(first + c);
      if (primitive.kind == PrimitiveKind::kLine && c > 0 && c + 1 < n) put_normal(first + c);
    }
  }
  return any_normal;
}

// What one block's object takes beside the host: its runs' extras, each on some thread, and its
// vertices' colour texts.
void FillExtras(const ParsedFile& file, const Block& block, const BlockVertices& vertices,
                const BlockRuns& runs, int threads, ObjObjectExtras& extras) {
  extras.head_group = block.group;
  extras.face_smoothing.resize(runs.faces);
  extras.face_group.resize(runs.faces);
  if (file.mixed_uvs) extras.face_without_uv.resize(runs.faces);
  if (file.has_normals) GrowTo(extras.corner_normals, runs.corners, threads);
  std::vector<char> any_normal(runs.runs.size(), 0);
  RunInParallel(runs.runs.size(), threads, [&](size_t r) {
    any_normal[r] = FillRunExtras(file, block, runs.runs[r], extras) ? 1 : 0;
  });
  if (std::find(any_normal.begin(), any_normal.end(), 1) == any_normal.end()) {
    extras.corner_normals.clear();
  }
  if (file.color_text_starts.empty()) return;
  auto vertex = [&](int32_t v) {
    extras.read_colors.push_back(file.colors[v]);
    extras.color_text_spans.push_back(file.color_text_starts[v]);
    extras.color_text_spans.push_back(file.color_text_starts[v + 1]);
  };
  for (int32_t v = vertices.own_first; v < vertices.own_end; ++v) vertex(v);
  for (int32_t v : vertices.borrowed) vertex(v);
}

// One block's object: the block's own vertices, then the ones it borrows from other blocks in
// file order, then its primitives, written in runs on up to threads threads. last: the file's
// last block. borrowed_local is all -1 before and after.
bool BuildObject(ParsedFile& file, const Block& block, bool last, bool with_extras, int threads,
                 std::vector<int32_t>& borrowed_local, standin::Document& document,
                 std::string& error) {
  const int32_t vertex_count = static_cast<int32_t>(file.positions.size());
  standin::Object* object = document.AddObject(block.name);
  object->visible = block.hidden ? 0 : 1;
  if (!block.named) file.materials.first_unnamed = true;
  BlockVertices vertices;
  vertices.own_first = block.first_vertex;
  vertices.own_end = block.first_vertex + block.vertex_count;
  const BlockRuns runs = RunsOf(file, block, vertices, threads);
  for (const PrimitiveRun& run : runs.runs) {
    for (int32_t vertex : run.outside) {
      if (borrowed_local.empty()) borrowed_local.assign(vertex_count, -1);
      if (borrowed_local[vertex] == -1) {
        borrowed_local[vertex] = 0;
        vertices.borrowed.push_back(vertex);
      }
    }
  }
  std::sort(vertices.borrowed.begin(), vertices.borrowed.end());
  const size_t object_vertices = static_cast<size_t>(block.vertex_count) + vertices.borrowed.size();
  // The last block holding every vertex and every corner of a faces-only file (the usual
  // one-object file): its vertex and corner lists are the file's own, so they are taken, not
  // copied, and their pages are not touched a second time.
  const bool take_whole = runs.faces_only && last && vertices.own_first == 0 &&
                          vertices.own_end == vertex_count && block.first_primitive == 0 &&
                          block.primitive_count == file.primitives.size() &&
                          runs.corners == file.corner_vertex.size();
  standin::ObjectBuilder builder(*object);
  builder.Reserve(WithRoom(object_vertices), WithRoom(runs.faces), WithRoom(runs.corners));
  // The builder makes room for the faces on this thread: their pages are made resident first
  // on all of them.
  PopulateRoom(object->faces, runs.faces, threads);
  PopulateRoom(object->corner_uvs, runs.corners, threads);
  PopulateRoom(object->corner_colors, runs.corners, threads);
  if (!take_whole) PopulateRoom(object->corner_vertices, runs.corners, threads);
  if (take_whole) {
    builder.TakeVertices(std::move(file.positions));
    // The corner list is taken as it is: the room for a cut is made while it is still ours.
    file.corner_vertex.reserve(WithRoom(runs.corners));
  } else {
    builder.AppendVertices(file.positions.data() + vertices.own_first, block.vertex_count);
  }
  for (int32_t vertex : vertices.borrowed) {
    borrowed_local[vertex] = builder.AppendVertex(file.positions[vertex]);
  }
  // A taken corner list keeps its place: each corner is read before it is written back.
  const int32_t* corner_vertex = file.corner_vertex.data();
  const bool opened = take_whole ? builder.OpenFaces(runs.faces, std::move(file.corner_vertex))
                                 : builder.OpenFaces(runs.faces, runs.corners);
  if (!opened) {
    error = "'" + block.name + "' has more faces or corners than the host can hold";
    return false;
  }
  RunInParallel(runs.runs.size(), threads, [&](size_t r) {
    const PrimitiveRun& run = runs.runs[r];
    standin::ObjectBuilder::RangeWriter writer = builder.WriterAt(run.face, run.corner);
    WriteRunFaces(file, block, run, vertices, borrowed_local, corner_vertex, writer);
  });
  builder.WrittenInRanges();
  builder.Finish();
  if (with_extras) {
    file.materials.objects.resize(document.ObjectCount());
    FillExtras(file, block, vertices, runs, threads, file.materials.objects.back());
  }
  for (int32_t vertex : vertices.borrowed) borrowed_local[vertex] = -1;
  return true;
}

// The objects of a parsed file, one a block.
bool BuildObjects(ParsedFile& file, standin::Document& document, std::string& error, int threads) {
  file.mixed_uvs = !file.uvs.empty() && MixedUvs(file);
  const bool with_extras = file.mixed_uvs || !file.materials.smoothing_texts.empty() ||
                           !file.materials.group_names.empty() || file.has_normals ||
                           !file.color_text_starts.empty();
  std::vector<int32_t> borrowed_local;  // file-wide vertex -> the block's index; -1 when none
  for (size_t b = 0; b < file.blocks.size(); ++b) {
    const Block& block = file.blocks[b];
    if (b == 0 && block.primitive_count == 0) continue;  // vertices only, shared by later blocks
    if (!BuildObject(file, block, b + 1 == file.blocks.size(), with_extras, threads, borrowed_local,
                     document, error)) {
      return false;
    }
  }
  return true;
}

// The file cut into shares of whole lines: share_bytes each, but the last, each ending just
// past a line break.
std::vector<Span> Shares(const char* data, size_t size, size_t share_bytes) {
  std::vector<Span> shares;
  const char* end = data + size;
  const char* at = data;
  while (at < end) {
    const char* cut = static_cast<size_t>(end - at) > share_bytes ? at + share_bytes : end;
    if (cut < end && cut[-1] != '\n') {
      const char* newline = static_cast<const char*>(std::memchr(cut, '\n', end - cut));
      cut = newline != nullptr ? newline + 1 : end;
    }
    shares.push_back({at, cut});
    at = cut;
  }
  return shares;
}

// Whether the shares, put together, make a good file: every negative index names a line before
// it, every positive one a line of the file, and the counts fit. When not, the file is read
// again on one thread, which finds the first error and its line as it always does.
bool SharesFit(const std::vector<ParsedFile>& shares) {
  int64_t before[3] = {0, 0, 0};
  int64_t largest[3] = {-1, -1, -1};
  uint64_t corners = 0, primitives = 0;
  for (const ParsedFile& share : shares) {
    for (const RelativeIndex& index : share.relative) {
      if (before[index.kind] + index.value < 0) return false;
    }
    for (int kind = 0; kind < 3; ++kind) {
      largest[kind] = std::max<int64_t>(largest[kind], share.largest_index[kind]);
    }
    before[0] += static_cast<int64_t>(share.positions.size());
    before[1] += static_cast<int64_t>(share.uvs.size());
    before[2] += share.normal_count;
    corners += share.corner_vertex.size();
    primitives += share.primitives.size();
  }
  for (int kind = 0; kind < 3; ++kind) {
    if (largest[kind] >= before[kind] || before[kind] > INT32_MAX) return false;
  }
  return primitives > 0 && corners <= UINT32_MAX && primitives <= INT32_MAX;
}

// The file's number of each name the shares meet (materials, smoothing texts, groups), given in
// the order the file first meets them.
class FileNumbering {
 public:
  explicit FileNumbering(std::vector<std::string>& names) : names_(names) {
    for (size_t i = 0; i < names.size(); ++i) index_.emplace(names[i], static_cast<int32_t>(i));
  }
  // For one share: [0] the number in force at its start, then one per name of its own; in_force
  // becomes the number in force after its last line.
  std::vector<int32_t> Place(const std::vector<std::string>& local, int32_t at_end,
                             int32_t& in_force) {
    std::vector<int32_t> numbers;
    numbers.reserve(local.size() + 1);
    numbers.push_back(in_force);
    for (const std::string& name : local) {
      auto found = index_.emplace(name, static_cast<int32_t>(names_.size()));
      if (found.second) names_.push_back(name);
      numbers.push_back(found.first->second);
    }
    in_force = Number(numbers, at_end);
    return numbers;
  }
  static int32_t Number(const std::vector<int32_t>& numbers, int32_t local) {
    return local == kInherited ? numbers[0] : local < 0 ? -1 : numbers[local + 1];
  }

 private:
  std::vector<std::string>& names_;
  std::unordered_map<std::string, int32_t> index_;
};

// Where a share goes in the file, and the file's numbers of its names.
struct Placement {
  size_t vertex = 0, uv = 0, normal = 0, corner = 0, primitive = 0, color_text = 0;
  std::vector<int32_t> materials, smoothing, groups;
};

// The later shares' blocks, group blocks, names, libraries and dropped kinds put after the
// first share's, in file order, with the places of their arrays: what one thread does.
std::vector<Placement> PlaceShares(std::vector<ParsedFile>& shares) {
  ParsedFile& file = shares[0];
  std::vector<Placement> placements(shares.size());
  FileNumbering materials(file.materials.names), smoothing(file.materials.smoothing_texts),
      groups(file.materials.group_names);
  int32_t material = file.material_at_end, smooth = file.smoothing_at_end,
          group = file.group_at_end;
  bool after_group = file.after_group_at_end == 1;
  Placement next;
  for (size_t r = 0; r < shares.size(); ++r) {
    ParsedFile& share = shares[r];
    Placement& at = placements[r];
    at = next;
    next.vertex += share.positions.size();
    next.uv += share.uvs.size();
    next.normal += share.normals.size();
    next.corner += share.corner_vertex.size();
    next.primitive += share.primitives.size();
    next.color_text += share.color_texts.size();
    if (r == 0) continue;
    at.materials = materials.Place(share.materials.names, share.material_at_end, material);
    at.smoothing = smoothing.Place(share.materials.smoothing_texts, share.smoothing_at_end, smooth);
    at.groups = groups.Place(share.materials.group_names, share.group_at_end, group);
    Block& going_on = file.blocks.back();
    going_on.vertex_count += share.blocks[0].vertex_count;
    going_on.primitive_count += share.blocks[0].primitive_count;
    going_on.hidden =
        going_on.hidden || share.blocks[0].hidden || (share.hidden_if_objects && file.saw_object);
    if (share.leading_hidden) {
      (after_group && !file.saw_object ? file.group_blocks.back() : going_on).hidden = true;
    }
    for (size_t b = 1; b < share.blocks.size(); ++b) {
      file.blocks.push_back(std::move(share.blocks[b]));
      file.blocks.back().first_vertex += static_cast<int32_t>(at.vertex);
      file.blocks.back().first_primitive += static_cast<uint32_t>(at.primitive);
    }
    for (Block& block : share.group_blocks) {
      block.first_vertex += static_cast<int32_t>(at.vertex);
      block.first_primitive += static_cast<uint32_t>(at.primitive);
      block.group = FileNumbering::Number(at.groups, block.group);
      file.group_blocks.push_back(std::move(block));
    }
    if (share.after_group_at_end >= 0) after_group = share.after_group_at_end == 1;
    file.saw_object = file.saw_object || share.saw_object;
    file.has_normals = file.has_normals || share.has_normals;
    for (std::string& library : share.materials.libraries) {
      file.materials.libraries.push_back(std::move(library));
    }
    std::vector<std::string>& dropped = file.materials.dropped;
    for (const std::string& what : share.materials.dropped) {
      if (std::find(dropped.begin(), dropped.end(), what) == dropped.end()) dropped.push_back(what);
    }
  }
  placements[0].vertex = next.vertex;  // the first share's entry holds the file's totals
  placements[0].uv = next.uv;
  placements[0].normal = next.normal;
  placements[0].corner = next.corner;
  placements[0].primitive = next.primitive;
  placements[0].color_text = next.color_text;
  return placements;
}

// A later share's arrays copied into their places in the file's, put in the file's terms: its
// primitives' corners and names, its negative indices, its colour texts' places.
void CopyShare(const ParsedFile& share, const Placement& at, ParsedFile& file) {
  Primitive* primitives = file.primitives.data() + at.primitive;
  for (size_t p = 0; p < share.primitives.size(); ++p) {
    Primitive primitive = share.primitives[p];
    primitive.first_corner += static_cast<uint32_t>(at.corner);
    primitive.material = FileNumbering::Number(at.materials, primitive.material);
    primitive.smoothing = FileNumbering::Number(at.smoothing, primitive.smoothing);
    primitive.group = FileNumbering::Number(at.groups, primitive.group);
    primitives[p] = primitive;
  }
  auto copy = [](auto& to, size_t place, const auto& from) {
    if (!from.empty()) std::memcpy(&to[place], from.data(), from.size() * sizeof(from[0]));
  };
  copy(file.positions, at.vertex, share.positions);
  copy(file.colors, at.vertex, share.colors);
  copy(file.uvs, at.uv, share.uvs);
  copy(file.normals, at.normal, share.normals);
  copy(file.corner_vertex, at.corner, share.corner_vertex);
  copy(file.corner_uv, at.corner, share.corner_uv);
  if (file.has_normals) {
    if (share.has_normals) {
      copy(file.corner_normal, at.corner, share.corner_normal);
    } else {
      std::fill_n(file.corner_normal.begin() + at.corner, share.corner_vertex.size(), -1);
    }
  }
  for (const RelativeIndex& index : share.relative) {
    const size_t corner = at.corner + index.corner;
    if (index.kind == 0) file.corner_vertex[corner] += static_cast<int32_t>(at.vertex);
    if (index.kind == 1) file.corner_uv[corner] += static_cast<int32_t>(at.uv);
    if (index.kind == 2) file.corner_normal[corner] += static_cast<int32_t>(at.normal);
  }
  if (file.color_text_starts.empty()) return;
  uint32_t* starts = file.color_text_starts.data() + at.vertex;
  const uint32_t base = static_cast<uint32_t>(at.color_text);
  if (share.color_text_starts.empty()) {
    std::fill_n(starts, share.positions.size(), base);
  } else {
    for (size_t v = 0; v < share.positions.size(); ++v) {
      starts[v] = base + share.color_text_starts[v];
    }
  }
  if (!share.color_texts.empty()) {
    std::memcpy(&file.color_texts[at.color_text], share.color_texts.data(),
                share.color_texts.size());
  }
}

// The shares as the one file they came from, in shares[0]'s arrays (made room for the whole
// file), each later share copied to its place on a thread of its own. The later shares are
// emptied; done_with gets what is left of them to free.
void MergeShares(std::vector<ParsedFile>& shares, int threads, std::vector<ParsedFile>& done_with) {
  ParsedFile& file = shares[0];
  const size_t first_vertices = file.positions.size(), first_corners = file.corner_vertex.size();
  const bool colored = std::any_of(shares.begin(), shares.end(), [](const ParsedFile& share) {
    return !share.color_text_starts.empty();
  });
  const std::vector<Placement> placements = PlaceShares(shares);
  const Placement& total = placements[0];
  if (file.has_normals && file.corner_normal.empty()) file.corner_normal.assign(first_corners, -1);
  if (colored && file.color_text_starts.empty()) file.color_text_starts.assign(first_vertices, 0);
  GrowTo(file.primitives, total.primitive, threads);
  GrowTo(file.positions, total.vertex, threads);
  GrowTo(file.colors, total.vertex, threads);
  GrowTo(file.uvs, total.uv, threads);
  GrowTo(file.normals, total.normal, threads);
  GrowTo(file.corner_vertex, total.corner, threads);
  GrowTo(file.corner_uv, total.corner, threads);
  if (file.has_normals) GrowTo(file.corner_normal, total.corner, threads);
  if (colored) GrowTo(file.color_text_starts, total.vertex, threads);
  GrowTo(file.color_texts, total.color_text, threads);
  file.normal_count = static_cast<int32_t>(total.normal);
  RunInParallel(shares.size() - 1, threads,
                [&](size_t i) { CopyShare(shares[i + 1], placements[i + 1], file); });
  for (size_t r = 1; r < shares.size(); ++r) done_with.push_back(std::move(shares[r]));
  shares.resize(1);
  FinishParsed(file);
}

// Why a file read in shares is read again on one thread, for --timings; null when it is not.
const char* ReadAgainReason(const std::vector<ParsedFile>& shares, const std::vector<char>& good) {
  if (std::find(good.begin(), good.end(), 0) != good.end() || !SharesFit(shares)) {
    return "an error, found on one thread";
  }
  for (const ParsedFile& share : shares) {
    if (share.read_whole) return "an empty usemtl past the first share";
  }
  return nullptr;
}

// The file read in shares on threads threads, each into its own arrays; false when it is not
// good or cannot be put together from its shares, with why in reason: the caller then reads it
// again on one thread, which also finds the error.
bool ParseInShares(const std::string& name, const char* data, size_t size, int threads,
                   size_t share_bytes, std::ostream* progress_out, std::vector<ParsedFile>& shares,
                   const char*& reason) {
  const std::vector<Span> spans = Shares(data, size, share_bytes);
  shares.resize(spans.size());
  std::vector<char> good(spans.size(), 0);
  ProgressLine progress(progress_out, "reading " + name, size);
  std::atomic<uint64_t> read_bytes{0};
  const std::thread::id caller = std::this_thread::get_id();
  RunInParallel(spans.size(), threads, [&](size_t i) {
    Parser parser(name, shares[i], i == 0 ? Part::kFirstShare : Part::kLaterShare);
    good[i] = parser.RunShare(spans[i].begin, spans[i].end, i == 0 ? size : spans[i].size(),
                              [&](size_t bytes) {
                                const uint64_t total = read_bytes += bytes;
                                // The line is drawn by the calling thread only.
                                if (std::this_thread::get_id() == caller) progress.Update(total);
                              });
  });
  reason = ReadAgainReason(shares, good);
  return reason == nullptr;
}

// release gives the file's bytes back; it runs once they are read, before the objects are built.
bool ParseAndBuild(const std::string& name, const char* data, size_t size,
                   const std::function<void()>& release, standin::Document& document,
                   ObjMaterials& materials, std::string& error, std::ostream* progress,
                   const ObjReadOptions& options) {
  ParsedFile file;

  const int threads = ThreadsToUse(options.threads);
  const size_t share_bytes =
      options.range_bytes > 0 ? options.range_bytes : (size + threads - 1) / threads;
  const bool shared =
      threads > 1 && (options.range_bytes > 0 || size >= kSharedFrom) && share_bytes < size;
  std::vector<ParsedFile> shares;
  const char* read_again = nullptr;
  if (shared &&
      ParseInShares(name, data, size, threads, share_bytes, progress, shares, read_again)) {
    release();
    std::vector<ParsedFile> done_with;
    MergeShares(shares, threads, done_with);
    file = std::move(shares[0]);
    // Freeing the later shares' pages takes a while: a thread of its own does it.
    std::thread([doomed = std::move(done_with)]() mutable { doomed.clear(); }).detach();
  } else {
    shares.clear();
    Parser parser(name, file);
    const bool parsed = parser.Run(data, size, shared ? nullptr : progress);
    release();
    if (!parsed) {
      error = parser.error();
      return false;
    }
  }
  if (!BuildObjects(file, document, error, threads)) {
    error = name + ": " + error;
    return false;
  }
  file.materials.color_texts = std::move(file.color_texts);
  materials = std::move(file.materials);
  materials.read_again = read_again;
  return true;
}

std::string OutOfMemory(const std::string& name, size_t size) {
  return name + ": not enough memory to read it (" + std::to_string(size >> 20) + " MB)";
}

constexpr const char* kChangedWhileRead = "the file changed while it was read";

// Whether the file open at fd has another size or time than before says.
bool FileChanged(int fd, const struct stat& before) {
  struct stat now;
  return fstat(fd, &now) != 0 || now.st_size != before.st_size ||
         now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
         now.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
}

// The bytes of a file, read (not mapped: a mapped file that shrinks faults the reader) into a
// buffer that grows with them. Reading stops after the first block that holds a NUL: the parser
// then refuses the line it is on, and the rest of a large binary file is never read.
class FileBytes {
 public:
  ~FileBytes() { std::free(bytes_); }
  // false with error set when the file cannot be read or changes while it is read. What follows
  // a first block without a NUL is read on threads threads, a block each at a time, straight
  // into its place.
  bool Read(int fd, const std::string& path, const struct stat& before, std::string& error,
            int threads) {
    const size_t size = static_cast<size_t>(before.st_size);
    bool stopped_at_nul = false;
    while (size_ < size && !stopped_at_nul) {
      if (threads > 1 && size_ >= kReadBlock) return ReadRest(fd, path, before, error, threads);
      if (size_ == capacity_ && !Grow(std::min(size, std::max(kReadBlock, 2 * capacity_)))) {
        error = OutOfMemory(path, size);
        return false;
      }
      const ssize_t got = ::read(fd, bytes_ + size_, std::min(kReadBlock, capacity_ - size_));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
      }
      if (got == 0) break;
      stopped_at_nul = std::memchr(bytes_ + size_, '\0', static_cast<size_t>(got)) != nullptr;
      size_ += static_cast<size_t>(got);
    }
    if ((size_ != size && !stopped_at_nul) || FileChanged(fd, before)) {
      error = path + ": cannot read: " + kChangedWhileRead;
      return false;
    }
    return true;
  }
  const char* data() const { return bytes_; }
  size_t size() const { return size_; }
  // Giving a large buffer's pages back takes a while: a thread of its own does it.
  void Release() {
    if (capacity_ >= kReadBlock) {
      std::thread([doomed = bytes_] { std::free(doomed); }).detach();
    } else {
      std::free(bytes_);
    }
    bytes_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  bool ReadRest(int fd, const std::string& path, const struct stat& before, std::string& error,
                int threads) {
    const size_t size = static_cast<size_t>(before.st_size);
    if (!Grow(size)) {
      error = OutOfMemory(path, size);
      return false;
    }
    const size_t first = size_;
    std::atomic<int> failure{0};  // an errno, or -1 for a block the file no longer holds
    RunInParallel((size - first + kReadBlock - 1) / kReadBlock, threads, [&](size_t block) {
      size_t at = first + block * kReadBlock;
      const size_t end = std::min(size, at + kReadBlock);
      while (at < end && failure.load(std::memory_order_relaxed) == 0) {
        const ssize_t got = ::pread(fd, bytes_ + at, end - at, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
          int expected = 0;
          failure.compare_exchange_strong(expected, got < 0 ? errno : -1);
          return;
        }
        at += static_cast<size_t>(got);
      }
    });
    if (failure > 0) {
      error = path + ": cannot read: " + std::strerror(failure);
      return false;
    }
    size_ = size;
    if (failure < 0 || FileChanged(fd, before)) {
      error = path + ": cannot read: " + kChangedWhileRead;
      return false;
    }
    return true;
  }

  // By realloc: a large block moves by remapping its pages, not by copying them.
  bool Grow(size_t capacity) {
    char* grown = static_cast<char*>(std::realloc(bytes_, capacity));
    if (grown == nullptr) return false;
    bytes_ = grown;
    capacity_ = capacity;
    return true;
  }

  char* bytes_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace

bool ReadObjBytes(const std::string& name, const char* data, size_t size,
                  standin::Document& document, ObjMaterials& materials, std::string& error,
                  std::ostream* progress, const ObjReadOptions& options) {
  try {
    return ParseAndBuild(
        name, data, size, [] {}, document, materials, error, progress, options);
  } catch (const std::bad_alloc&) {
    error = OutOfMemory(name, size);
    return false;
  }
}

bool ReadObj(const std::string& path, standin::Document& document, ObjMaterials& materials,
             std::string& error, std::ostream* progress, const ObjReadOptions& options) {
  // Not blocking: opening a FIFO would otherwise wait for a writer before it could be refused.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error =
        path + ": cannot open: " + (errno == EISDIR ? "it is a directory" : std::strerror(errno));
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    error = path + ": cannot read: " + std::strerror(errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + (S_ISDIR(info.st_mode) ? ": cannot open: it is a directory"
                                          : ": cannot read: not a regular file");
    close(fd);
    return false;
  }
  FileBytes bytes;
  bool ok = bytes.Read(fd, path, info, error, ThreadsToUse(options.threads));
  try {
    ok = ok && ParseAndBuild(
                   path, bytes.data(), bytes.size(), [&bytes] { bytes.Release(); }, document,
                   materials, error, progress, options);
  } catch (const std::bad_alloc&) {
    error = OutOfMemory(path, static_cast<size_t>(info.st_size));
    ok = false;
  }
  // Bytes read while the file was being cut short may be NUL where its pages went, before its
  // size says so: whatever the error, a file that has changed since is named as that.
  if (!ok && FileChanged(fd, info)) error = path + ": cannot read: " + kChangedWhileRead;
  close(fd);
  return ok;
}
