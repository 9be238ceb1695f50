// The OBJ parser's f, l and p lines: their corners read and their indices resolved.
#include <algorithm>
#include <string>

#include "host/object.h"
#include "mesh_files/obj_line_parser.h"

namespace obj_read {

// Refills tokens_ with the blank-separated pieces of rest. The spans point into the line's own
// bytes, so they hold only while those stay in place.
void Parser::Split(Span rest) {
  tokens_.clear();
  const char* at = rest.begin;
  while (at < rest.end) {
    while (at < rest.end && IsSpace(*at)) ++at;
    const char* start = at;
    while (at < rest.end && !IsSpace(*at)) ++at;
    if (at > start) tokens_.push_back({start, at});
  }
}

// The general reading of a line: it is split first, so the corner count is checked before a corner
// is stored, and each token then goes through Corner, which appends to file_.
bool Parser::Primitives(char letter, Span rest) {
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
  // Corner positions are kept as uint32_t, in first here and in the forward and relative lists, so
  // the total has to fit one.
  if (file_.corner_vertex.size() + tokens_.size() > UINT32_MAX) {
    return Fail("more corners than the reader can hold");
  }
  const uint32_t first = static_cast<uint32_t>(file_.corner_vertex.size());
  for (const Span& token : tokens_) {
    if (!Corner(token, what)) return false;
  }
  // Added once each corner has been accepted, so no primitive covers a line that failed halfway.
  file_.primitives.push_back({first, count, material_, kind, smoothing_, group_});
  ++current().primitive_count;
  return true;
}

// Reads a face of plain positive indices in one pass, without tokens. False reports no error and
// means the line is not of this simple form; file_ is untouched until the whole line has been
// read, so the same line can then go through the general reading.
bool Parser::QuickFace(Span rest) {
  int32_t v[standin::kMaxFaceCorners], vt[standin::kMaxFaceCorners], vn[standin::kMaxFaceCorners];
  int32_t count = 0;
  const char* at = rest.begin;
  const char* const end = rest.end;
  // Digits up to the next '/', blank or the end, where the byte is readable and no digit or
  // '/'; 0 when there are none or ten or more (the face is then read in general).
  auto index = [&]() -> int32_t {
    const char* const start = at;
    uint32_t value = 0;
    for (; IsDigit(*at); ++at) value = value * 10 + static_cast<uint32_t>(*at - '0');
    // Nine digits reach at most 999999999, which fits int32_t. A longer run may wrap the unsigned
    // value, but its length turns the result into 0. A written index of 0 gives 0 as well.
    return at - start > 9 ? 0 : static_cast<int32_t>(value);
  };
  while (at < end) {
    if (count == standin::kMaxFaceCorners) return false;
    vt[count] = vn[count] = 0;
    if ((v[count] = index()) == 0) return false;
    if (*at == '/') {
      ++at;
      // In "7//3" the second slash follows at once, so vt stays 0 and only vn is read. "7/"
      // followed by a blank has no digits for vt and is turned down.
      if (*at != '/' && (vt[count] = index()) == 0) return false;
      if (*at == '/') {
        ++at;
        if ((vn[count] = index()) == 0) return false;
      }
    }
    ++count;
    if (at == end) break;
    // Only spaces separate corners here; a tab or another byte after a corner ends the quick
    // reading.
    if (*at != ' ') return false;
    while (at < end && *at == ' ') ++at;
  }
  if (count < 3) return false;
  if (file_.corner_vertex.size() + static_cast<size_t>(count) > UINT32_MAX) return false;
  const uint32_t first = static_cast<uint32_t>(file_.corner_vertex.size());
  AddPlainCorners(v, vt, vn, count);
  file_.primitives.push_back({first, count, material_, PrimitiveKind::kFace, smoothing_, group_});
  ++current().primitive_count;
  return true;
}

// Appends the corners of a face QuickFace has read, changing the three arrays in place: 5/0/2 in
// file numbering becomes 4, -1, 1.
void Parser::AddPlainCorners(int32_t* v, int32_t* vt, int32_t* vn, int32_t count) {
  // Each index is 1 or more, or 0 where the corner has none: one less is the 0-based index, or
  // the -1 of none, with no branch. Only the largest of each kind is checked against the lines
  // read so far.
  int32_t largest[3] = {-1, -1, -1};
  for (int32_t c = 0; c < count; ++c) {
    largest[0] = std::max(largest[0], --v[c]);
    largest[1] = std::max(largest[1], --vt[c]);
    largest[2] = std::max(largest[2], --vn[c]);
  }
  if (part_ == Part::kWhole) {
    const int32_t counts[3] = {static_cast<int32_t>(file_.positions.size()),
                               static_cast<int32_t>(file_.uvs.size()), file_.normal_count};
    // Kinds that are absent have a largest index of -1, which passes even when no line of that
    // kind was read. Resolve gets the numbers as written, hence the + 1 on each; it cannot fail on
    // them, since only negative indices do.
    if (largest[0] >= counts[0] || largest[1] >= counts[1] || largest[2] >= counts[2]) {
      // A forward reference, listed per corner for the check at the end.
      for (int32_t c = 0; c < count; ++c) Resolve(v[c] + 1, vt[c] + 1, vn[c] + 1);
      return;
    }
  } else {
    // A share does not know how many lines come before it, so the largest indices are recorded
    // instead of being compared with its own counts.
    for (int kind = 0; kind < 3; ++kind) {
      file_.largest_index[kind] = std::max(file_.largest_index[kind], largest[kind]);
    }
  }
  if (largest[2] >= 0) OpenCornerNormals();
  // corner_normal grows only when has_normals is set; a corner without a normal then gets -1,
  // keeping the entries in step with corner_vertex.
  if (file_.has_normals) file_.corner_normal.insert(file_.corner_normal.end(), vn, vn + count);
  file_.corner_vertex.insert(file_.corner_vertex.end(), v, v + count);
  file_.corner_uv.insert(file_.corner_uv.end(), vt, vt + count);
}

// Reads v, v/vt, v//vn or v/vt/vn straight from the token without wording an error. "5/" is
// accepted with vt 0, while "5/2/3/4" is not, as a slash is left after vn. On false the outputs
// may be partly filled.
bool Parser::QuickCorner(Span token, int32_t& v, int32_t& vt, int32_t& vn) {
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

// SlowCorner runs only for a token QuickCorner turned down, and either reads it after all or
// reports it.
bool Parser::Corner(Span token, const char* what) {
  int32_t v = 0, vt = 0, vn = 0;
  if (!QuickCorner(token, v, vt, vn) && !SlowCorner(token, what, v, vt, vn)) return false;
  return Resolve(v, vt, vn);
}

bool Parser::SlowCorner(Span token, const char* what, int32_t& v, int32_t& vt, int32_t& vn) {
  Span parts[3];
  int part_count = 0;
  const char* start = token.begin;
  for (;;) {
    const char* slash = std::find(start, token.end, '/');
    // Checked before storing, so a fourth piece, as in "1/2/3/4", never writes past parts.
    if (part_count == 3)
      return Fail("unreadable " + std::string(what) + " corner " + Quoted(token));
    parts[part_count++] = {start, slash};
    if (slash == token.end) break;
    start = slash + 1;
  }
  // Clears what QuickCorner may have left behind before it gave up.
  v = vt = vn = 0;
  bool ok = ReadIndex(parts[0], v);
  // Only the middle piece may be empty: "5//3" keeps vt at 0, the mark for none.
  if (ok && part_count >= 2 && !parts[1].empty()) ok = ReadIndex(parts[1], vt);
  if (ok && part_count == 3) ok = ReadIndex(parts[2], vn);
  if (!ok) return Fail("unreadable " + std::string(what) + " corner " + Quoted(token));
  return true;
}

// Turns one corner's file indices into 0-based ones and appends them. With 8 vertices read, -1
// becomes 7 and -8 becomes 0, while -9 gives -1 and fails.
bool Parser::Resolve(int32_t v, int32_t vt, int32_t vn) {
  if (part_ != Part::kWhole) return ResolveInShare(v, vt, vn);
  const int32_t vertex_count = static_cast<int32_t>(file_.positions.size());
  const int32_t uv_count = static_cast<int32_t>(file_.uvs.size());
  const int32_t normal_count = file_.normal_count;
  // Negative indices count back from the last line of their kind read so far.
  const int32_t vertex = v > 0 ? v - 1 : vertex_count + v;
  const int32_t uv = vt == 0 ? -1 : vt > 0 ? vt - 1 : uv_count + vt;
  const int32_t normal = vn == 0 ? -1 : vn > 0 ? vn - 1 : normal_count + vn;
  if (vertex < 0) {
    return Fail("names vertex " + std::to_string(v) + ", but only " + std::to_string(vertex_count) +
                " come before it");
  }
  // The sign of vt is tested too, because a uv of -1 also stands for a corner without a texture
  // coordinate.
  if (vt < 0 && uv < 0) {
    return Fail("names texture coordinate " + std::to_string(vt) + ", but only " +
                std::to_string(uv_count) + " come before it");
  }
  if (vn < 0 && normal < 0) {
    return Fail("names normal " + std::to_string(vn) + ", but only " +
                std::to_string(normal_count) + " come before it");
  }
  const uint32_t corner = static_cast<uint32_t>(file_.corner_vertex.size());
  // A positive index past the lines read so far is no error yet: it is stored as it is and listed
  // with its line number and kind, 0 for vertex, 1 for texture coordinate, 2 for normal.
  if (vertex >= vertex_count) file_.forward.push_back({corner, vertex, line_number_, 0});
  if (uv >= uv_count) file_.forward.push_back({corner, uv, line_number_, 1});
  if (normal >= normal_count) file_.forward.push_back({corner, normal, line_number_, 2});
  if (normal >= 0) OpenCornerNormals();
  if (file_.has_normals) file_.corner_normal.push_back(normal);
  file_.corner_vertex.push_back(vertex);
  file_.corner_uv.push_back(uv);
  return true;
}

// Resolve for a parser that sees part of the file, where a negative index may reach lines before
// the part. With 4 vertices read here, -6 becomes -2; it is stored and listed in relative rather
// than refused.
bool Parser::ResolveInShare(int32_t v, int32_t vt, int32_t vn) {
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
  // Asks whether a normal was written, not whether resolved[2] is negative, since a relative index
  // can be below 0 here and still name one.
  if (vn != 0) OpenCornerNormals();
  if (file_.has_normals) file_.corner_normal.push_back(vn == 0 ? -1 : resolved[2]);
  file_.corner_vertex.push_back(resolved[0]);
  file_.corner_uv.push_back(vt == 0 ? -1 : resolved[1]);
  return true;
}
}  // namespace obj_read
