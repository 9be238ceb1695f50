/*
 * Reads an OBJ file in two passes and builds document objects from it. The Checker goes through
 * the lines, reports errors with their line number, and writes a reduced text with absolute
 * indices; tinyobj then parses that text instead of the file. ReadObj pairs each checked primitive
 * with what the loader made of it and adds one object per block, with lines and points as faces of
 * two corners and one. The document and materials are changed only after every check has passed,
 * so a failed read leaves both as they were.
 */
#include "cli/obj_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <tiny_obj_loader.h>

#include "cli/number_text.h"

namespace {

constexpr int32_t kMaxCorners = 255;  // the loader counts a face's corners in one byte

enum class PrimitiveKind { kFace, kLine, kPoints };

// One f, l or p line as the check pass saw it.
struct Primitive {
  PrimitiveKind kind;
  int32_t material;
  int32_t corner_count;
  int32_t line_number;
};

// What lies between one `o` line and the next, which becomes one object. Its faces may use
// vertices of other blocks, so its own are listed apart.
struct Block {
  std::string name;
  bool hidden = false;
  std::vector<int32_t> own_vertices;  // file-wide indices of the v lines inside the block
  std::vector<int32_t> primitives;    // indices into the primitive list
};

struct CornerRef {
  int32_t vertex, uv, normal;  // file-wide, 0-based; uv and normal -1 when absent
  // Kept because an index past the end is found only after the last line, when the error must
  // still point at this one.
  int32_t line_number;
};

struct CheckedFile {
  std::vector<Block> blocks;  // blocks[0]: before the first `o`
  std::vector<Primitive> primitives;
  std::vector<CornerRef> corners;
  std::vector<int32_t> vertex_block;  // per v line
  int32_t uv_count = 0;
  std::string loader_text;  // what the loader reads: v, vt, f, l, p and `o` lines
};

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream stream(text);
  std::string token;
  while (stream >> token) tokens.push_back(token);
  return tokens;
}

// The loader's number grammar: [+-] digits [. digits] [e [+-] digits], or a leading dot.
bool IsNumber(const std::string& token) {
  size_t i = 0, n = token.size();
  if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, ++digits;
  if (i < n && token[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, ++digits;
  }
  // Counts digits on both sides of the dot, so \"1.\" and \".5\" pass while \".\" and \"+\" do
  // not.
  if (digits == 0) return false;
  if (i < n && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, ++exponent_digits;
    if (exponent_digits == 0 || exponent_digits > 4) return false;
  }
  if (i != n) return false;
  double value = std::strtod(token.c_str(), nullptr);
  // The grammar alone lets through values too large for the floats that hold the mesh, such as
  // 1e39.
  return std::isfinite(static_cast<float>(value));
}

// Zero is refused because OBJ indices start at 1 and negative ones count backwards, which leaves 0
// free to mean absent in Corner.
bool ParseIndex(const std::string& text, int32_t& value) {
  return ParseWholeInt(text.data(), text.data() + text.size(), value) && value != 0;
}

// Checks the file and fills the CheckedFile it was given. Line must get the lines in file order,
// because negative indices, the current block and the current material depend on what came before;
// Finish follows once, after the last line. When either returns false, error() has the message and
// the reading must stop.
class Checker {
 public:
  Checker(const std::string& path, CheckedFile& file) : path_(path), file_(file) {
    // Block 0 exists from the start so that current_block_ is valid for lines ahead of the first
    // `o`.
    file_.blocks.emplace_back();
    file_.blocks[0].name = "default";
  }

  bool Line(const std::string& raw, int32_t line_number) {
    line_number_ = line_number;
    std::string line = Trim(raw);
    if (line.empty()) return true;
    if (line[0] == '#') {
      // Hides the block being read, wherever in it the marker stands.
      if (line == kHiddenMarker) file_.blocks[current_block_].hidden = true;
      return true;
    }
    size_t space = line.find_first_of(" \t");
    std::string keyword = line.substr(0, space);
    // Kept whole beside its tokens, since names of objects, materials and libraries may contain
    // spaces.
    std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
    std::vector<std::string> tokens = Tokens(rest);

    if (keyword == "v") {
      if (!Numbers(tokens, 3, 7, "vertex")) return false;
      file_.blocks[current_block_].own_vertices.push_back(vertex_count_);
      file_.vertex_block.push_back(current_block_);
      ++vertex_count_;
      file_.loader_text += "v";
      // The loader takes colours from numbers 4 to 6 of a six-number line only.
      if (tokens.size() == 3 || tokens.size() == 6) {
        for (const std::string& token : tokens) file_.loader_text += " " + token;
      } else {
        for (int i = 0; i < 3; ++i) file_.loader_text += " " + tokens[i];
        if (tokens.size() == 7) {
          // Seven numbers are x y z, a weight and a colour. Skipping index 3 turns \"1 2 3 1 .5 .6
          // .7\" into \"1 2 3 .5 .6 .7\", the six-number form. With four or five numbers only the
          // position is passed on.
          for (int i = 4; i < 7; ++i) file_.loader_text += " " + tokens[i];
        }
      }
      file_.loader_text += "\n";
    } else if (keyword == "vt") {
      if (!Numbers(tokens, 1, 3, "texture coordinate")) return false;
      ++file_.uv_count;
      // Always two numbers, a missing second one as 0 and a third dropped, so the loader holds
      // exactly two floats per vt line, as ReadObj later checks.
      file_.loader_text += "vt " + tokens[0] + " " + (tokens.size() > 1 ? tokens[1] : "0") + "\n";
    } else if (keyword == "vn") {
      if (!Numbers(tokens, 3, 3, "normal")) return false;
      // Normals are counted only to check the indices that name them; they do not reach the
      // loader.
      ++normal_count_;
    } else if (keyword == "f" || keyword == "l" || keyword == "p") {
      PrimitiveKind kind = keyword == "f"   ? PrimitiveKind::kFace
                           : keyword == "l" ? PrimitiveKind::kLine
                                            : PrimitiveKind::kPoints;
      int32_t least = kind == PrimitiveKind::kFace ? 3 : kind == PrimitiveKind::kLine ? 2 : 1;
      const char* what = kind == PrimitiveKind::kFace   ? "face"
                         : kind == PrimitiveKind::kLine ? "line"
                                                        : "point";
      if (static_cast<int32_t>(tokens.size()) < least) {
        return Fail(std::string(what) + " needs at least " + std::to_string(least) +
                    (least == 1 ? " vertex" : " vertices"));
      }
      // The limit also bounds the fixed arrays that ReadObj fills for each face. Lines and points
      // need no limit, as they are added two corners or one at a time.
      if (kind == PrimitiveKind::kFace && static_cast<int32_t>(tokens.size()) > kMaxCorners) {
        return Fail("face has more than " + std::to_string(kMaxCorners) + " corners");
      }
      std::string loader_line = keyword;
      for (const std::string& token : tokens) {
        CornerRef corner;
        if (!Corner(token, what, corner)) return false;
        file_.corners.push_back(corner);
        // Written as absolute 1-based indices whatever the file used: after 8 vertices and 4
        // coordinates, the corner \"-1/-2/5\" becomes \"8/3\".
        loader_line += " " + std::to_string(corner.vertex + 1);
        if (corner.uv >= 0) loader_line += "/" + std::to_string(corner.uv + 1);
      }
      file_.loader_text += loader_line + "\n";
      Primitive primitive{kind, material_, static_cast<int32_t>(tokens.size()), line_number};
      // The size before the append is the index the primitive is about to get, so this must come
      // before the push_back below.
      file_.blocks[current_block_].primitives.push_back(
          static_cast<int32_t>(file_.primitives.size()));
      file_.primitives.push_back(primitive);
    } else if (keyword == "o") {
      file_.blocks.emplace_back();
      current_block_ = static_cast<int32_t>(file_.blocks.size()) - 1;
      file_.blocks.back().name = rest;
      // One loader shape per block; the name is ours to keep.
      file_.loader_text += "o b" + std::to_string(current_block_) + "\n";
    } else if (keyword == "usemtl") {
      // Stays in force until the next usemtl, also across `o` lines. Without a name it goes back
      // to -1, no material.
      material_ = MaterialIndex(rest);
    } else if (keyword == "mtllib") {
      if (rest.empty()) return Fail("mtllib names no file");
      materials_.libraries.push_back(rest);
    }
    // g, s, vp and the rest carry nothing that a document holds.
    return true;
  }

  // After the last line: corners that name vertices or coordinates past the end of the file.
  bool Finish() {
    // A positive index may name a line further down, so it can be checked only now that the totals
    // are known. Absent coordinates and normals are -1 and pass.
    for (const CornerRef& corner : file_.corners) {
      line_number_ = corner.line_number;
      if (corner.vertex < 0 || corner.vertex >= vertex_count_) {
        return Fail("names vertex " + std::to_string(corner.vertex + 1) + ", but the file has " +
                    std::to_string(vertex_count_) + (vertex_count_ == 1 ? " vertex" : " vertices"));
      }
      if (corner.uv >= file_.uv_count) {
        return Fail("names texture coordinate " + std::to_string(corner.uv + 1) +
                    ", but the file has " + std::to_string(file_.uv_count));
      }
      if (corner.normal >= normal_count_) {
        return Fail("names normal " + std::to_string(corner.normal + 1) + ", but the file has " +
                    std::to_string(normal_count_));
      }
    }
    // Zero makes Fail leave out the line number, since this error belongs to the whole file.
    line_number_ = 0;
    if (file_.primitives.empty()) return Fail("no faces or lines in the file");
    file_.loader_text += "o end\n";  // flushes the last block's lines into their shape too
    return true;
  }

  ObjMaterials& materials() { return materials_; }
  const std::string& error() const { return error_; }

 private:
  // Returns false so that a caller can report and give up in one statement. The message reads like
  // \"a.obj:12: vertex has 2 numbers, expected 3 to 7\".
  bool Fail(const std::string& message) {
    error_ = path_ + (line_number_ > 0 ? ":" + std::to_string(line_number_) : std::string()) +
             ": " + message;
    return false;
  }

  bool Numbers(const std::vector<std::string>& tokens, size_t least, size_t most,
               const char* what) {
    for (const std::string& token : tokens) {
      if (!IsNumber(token)) return Fail("unreadable number '" + token + "' in " + what);
    }
    if (tokens.size() < least || tokens.size() > most) {
      return Fail(std::string(what) + " has " + std::to_string(tokens.size()) +
                  " numbers, expected " +
                  (least == most ? std::to_string(least)
                                 : std::to_string(least) + " to " + std::to_string(most)));
    }
    return true;
  }

  bool Corner(const std::string& token, const char* what, CornerRef& corner) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t slash = token.find('/', start);
      // On the last part slash is npos and the length is huge, which substr cuts to the end of the
      // token. \"3//2\" splits into \"3\", an empty part and \"2\", and the empty part means no
      // coordinate.
      parts.push_back(token.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    int32_t v = 0, vt = 0, vn = 0;
    bool ok = parts.size() <= 3 && ParseIndex(parts[0], v);
    if (ok && parts.size() >= 2 && !parts[1].empty()) ok = ParseIndex(parts[1], vt);
    if (ok && parts.size() == 3) ok = ParseIndex(parts[2], vn);
    if (!ok) return Fail("unreadable " + std::string(what) + " corner '" + token + "'");
    // Negative indices count back from the last line of their kind read so far.
    corner.vertex = v > 0 ? v - 1 : vertex_count_ + v;
    corner.uv = vt == 0 ? -1 : vt > 0 ? vt - 1 : file_.uv_count + vt;
    corner.normal = vn == 0 ? -1 : vn > 0 ? vn - 1 : normal_count_ + vn;
    corner.line_number = line_number_;
    if (corner.vertex < 0) {
      return Fail("names vertex " + std::to_string(v) + ", but only " +
                  std::to_string(vertex_count_) + " come before it");
    }
    // A coordinate of -1 also stands for absent, so the written vt decides whether a negative
    // result is an error. Normals are handled alike.
    if (vt < 0 && corner.uv < 0) {
      return Fail("names texture coordinate " + std::to_string(vt) + ", but only " +
                  std::to_string(file_.uv_count) + " come before it");
    }
    if (vn < 0 && corner.normal < 0) {
      return Fail("names normal " + std::to_string(vn) + ", but only " +
                  std::to_string(normal_count_) + " come before it");
    }
    return true;
  }

  // Gives a name the index of its first use, so repeated names share one index and the list
  // matches the material numbers on the faces.
  int32_t MaterialIndex(const std::string& name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < materials_.names.size(); ++i) {
      if (materials_.names[i] == name) return static_cast<int32_t>(i);
    }
    materials_.names.push_back(name);
    return static_cast<int32_t>(materials_.names.size()) - 1;
  }

  std::string path_;
  CheckedFile& file_;
  ObjMaterials materials_;
  std::string error_;
  int32_t line_number_ = 0;
  int32_t current_block_ = 0;
  int32_t material_ = -1;
  int32_t vertex_count_ = 0;
  int32_t normal_count_ = 0;
};

uint32_t PackByte(float channel) {
  // Written as a negated comparison so that NaN gives 0 too, along with zero and negative values.
  if (!(channel > 0.0f)) return 0;
  if (channel >= 1.0f) return 255;
  // Rounds to the nearest step: 0.5 gives 127.5 and so 128. The colour (1, 0.5, 0) packs to
  // 0xFF0080FF.
  return static_cast<uint32_t>(std::lround(channel * 255.0f));
}

// Channel 0 (red) in the lowest byte, alpha opaque in the highest, as the plug-in packs them.
uint32_t PackVertexColor(float r, float g, float b) {
  return PackByte(r) | (PackByte(g) << 8) | (PackByte(b) << 16) | 0xFF000000u;
}

}  // namespace

bool ReadObj(const std::string& path, standin::Document& document, ObjMaterials& materials,
             std::string& error) {
  struct stat info;
  // Opening a directory as a stream can succeed and fail only on reading, so it is caught here
  // with a clear message.
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = path + ": cannot open: it is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  CheckedFile file;
  Checker checker(path, file);
  std::string line;
  int32_t line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    // Files with Windows line ends leave a carriage return, which would otherwise end up in names
    // and the last token.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) {
      error = path + ":" + std::to_string(line_number) + ": not a text file";
      return false;
    }
    if (!checker.Line(line, line_number)) {
      error = checker.error();
      return false;
    }
  }
  // The loop ends both at the end of the file and on a read error. Without this test a file read
  // in part would pass as complete.
  if (in.bad()) {
    error = path + ": cannot read: " + std::strerror(errno);
    return false;
  }
  if (!checker.Finish()) {
    error = checker.error();
    return false;
  }

  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> loader_materials;
  std::string warning, loader_error;
  std::istringstream loader_in(file.loader_text);
  // Polygons stay whole so that corner counts can be compared with the checked lines. The colour
  // fallback gives white to vertices without a colour, which keeps three colour floats per vertex.
  if (!tinyobj::LoadObj(&attrib, &shapes, &loader_materials, &warning, &loader_error, &loader_in,
                        nullptr, /*triangulate=*/false, /*default_vcols_fallback=*/true)) {
    error = path + ": " + loader_error.substr(0, loader_error.find('\n'));
    return false;
  }

  // The loader keeps faces, lines and points apart, each in file order across its shapes.
  std::vector<const tinyobj::index_t*> face_corners, line_corners, point_corners;
  std::vector<int32_t> face_sizes, line_sizes;
  for (const tinyobj::shape_t& shape : shapes) {
    // The loader stores all corners of a shape in one list, so a running offset finds each face:
    // with sizes 4 and 3 the second starts at 4. The pointers lead into shapes, which must not
    // change from here on.
    size_t at = 0;
    for (unsigned char count : shape.mesh.num_face_vertices) {
      face_corners.push_back(&shape.mesh.indices[at]);
      face_sizes.push_back(count);
      at += count;
    }
    at = 0;
    for (int count : shape.lines.num_line_vertices) {
      line_corners.push_back(&shape.lines.indices[at]);
      line_sizes.push_back(count);
      at += static_cast<size_t>(count);
    }
    for (const tinyobj::index_t& index : shape.points.indices) point_corners.push_back(&index);
  }
  const size_t vertex_count = file.vertex_block.size();
  // The code below indexes these arrays by file-wide vertex and coordinate number, which holds
  // only if the loader counted the same lines.
  if (attrib.vertices.size() != 3 * vertex_count || attrib.colors.size() != 3 * vertex_count ||
      attrib.texcoords.size() != 2 * static_cast<size_t>(file.uv_count)) {
    error = path + ": the OBJ loader read a different number of vertices";
    return false;
  }

  // Pair every checked primitive with the loader's record of it.
  struct Loaded {
    const tinyobj::index_t* corners;
    int32_t count;
  };
  std::vector<Loaded> loaded(file.primitives.size());
  size_t next_face = 0, next_line = 0, next_point = 0;
  for (size_t i = 0; i < file.primitives.size(); ++i) {
    const Primitive& primitive = file.primitives[i];
    bool ok = true;
    if (primitive.kind == PrimitiveKind::kFace) {
      ok = next_face < face_corners.size() && face_sizes[next_face] == primitive.corner_count;
      if (ok) loaded[i] = {face_corners[next_face], face_sizes[next_face]}, ++next_face;
    } else if (primitive.kind == PrimitiveKind::kLine) {
      ok = next_line < line_corners.size() && line_sizes[next_line] == primitive.corner_count;
      if (ok) loaded[i] = {line_corners[next_line], line_sizes[next_line]}, ++next_line;
    } else {
      ok = next_point + primitive.corner_count <= point_corners.size();
      // A p line takes as many entries as it has corners. The first pointer is enough to reach
      // them all because one line's points lie side by side in a single shape.
      if (ok) loaded[i] = {point_corners[next_point], primitive.corner_count};
      next_point += primitive.corner_count;
    }
    if (!ok) {
      error = path + ":" + std::to_string(primitive.line_number) +
              ": the OBJ loader did not read this line as it was written";
      return false;
    }
  }

  for (size_t b = 0; b < file.blocks.size(); ++b) {
    const Block& block = file.blocks[b];
    if (b == 0 && block.primitives.empty()) continue;  // vertices only, shared by later blocks
    standin::Object* object = document.AddObject(block.name);
    object->visible = block.hidden ? 0 : 1;

    std::map<int32_t, int32_t> local;  // file-wide vertex -> the object's vertex
    auto add_vertex = [&](int32_t vertex) {
      const float* p = &attrib.vertices[3 * static_cast<size_t>(vertex)];
      local[vertex] = object->AddVertex({p[0], p[1], p[2]});
    };
    // The block's own vertices come first and in file order, used by a face or not, so their
    // numbers in the object do not depend on the faces.
    for (int32_t vertex : block.own_vertices) add_vertex(vertex);
    std::vector<int32_t> borrowed;
    for (int32_t p : block.primitives) {
      for (int32_t c = 0; c < loaded[p].count; ++c) {
        int32_t vertex = loaded[p].corners[c].vertex_index;
        if (file.vertex_block[vertex] != static_cast<int32_t>(b)) borrowed.push_back(vertex);
      }
    }
    // Borrowed vertices follow in file order, each once. If a block owns four vertices and its
    // faces use 2, 0 and 2 from outside, the sorted list is 0, 2, 2: vertex 0 becomes number 4,
    // vertex 2 becomes 5, and the repeat is found in local and skipped.
    std::sort(borrowed.begin(), borrowed.end());
    for (int32_t vertex : borrowed) {
      if (local.find(vertex) == local.end()) add_vertex(vertex);
    }

    auto add_face = [&](const tinyobj::index_t* corners, int32_t count, int32_t material) {
      int32_t vertices[kMaxCorners];
      Coord2 uvs[kMaxCorners];
      uint32_t colors[kMaxCorners];
      for (int32_t c = 0; c < count; ++c) {
        const tinyobj::index_t& index = corners[c];
        vertices[c] = local[index.vertex_index];
        // Corners without a texture coordinate keep this zero pair.
        uvs[c] = {0.0f, 0.0f};
        if (index.texcoord_index >= 0) {
          const float* uv = &attrib.texcoords[2 * static_cast<size_t>(index.texcoord_index)];
          uvs[c] = {uv[0], uv[1]};
        }
        const float* rgb = &attrib.colors[3 * static_cast<size_t>(index.vertex_index)];
        colors[c] = PackVertexColor(rgb[0], rgb[1], rgb[2]);
      }
      object->AddFace(count, vertices, material, uvs, colors);
    };
    for (int32_t p : block.primitives) {
      const Primitive& primitive = file.primitives[p];
      const Loaded& face = loaded[p];
      if (primitive.kind == PrimitiveKind::kFace) {
        add_face(face.corners, face.count, primitive.material);
      } else if (primitive.kind == PrimitiveKind::kLine) {
        // A line of four corners becomes three faces, 0-1, 1-2 and 2-3, which share their middle
        // vertices.
        for (int32_t c = 0; c + 1 < face.count; ++c) add_face(face.corners + c, 2, primitive.material);
      } else {
        for (int32_t c = 0; c < face.count; ++c) add_face(face.corners + c, 1, primitive.material);
      }
    }
  }
  // Handed over last, so a caller's materials change only when the read succeeds.
  materials = checker.materials();
  return true;
}
