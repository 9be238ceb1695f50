// What an OBJ file says, as flat arrays read from its lines: the parser's output, put together
// from the shares of a file read on several threads, and the input the objects are built from.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "host/uninit_allocator.h"
#include "mesh_files/obj_materials.h"

namespace obj_read {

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

// A stretch of the file's primitives held in one share's arrays (the whole file's, read on one
// thread): primitives[i] is the file's primitive first_primitive + i, and its first_corner counts
// from corner_vertex, corner_uv and corner_normal, which hold the file's indices.
struct PrimitivePiece {
  const Primitive* primitives = nullptr;
  size_t count = 0;
  size_t first_primitive = 0;
  const int32_t* corner_vertex = nullptr;
  const int32_t* corner_uv = nullptr;      // -1 when absent
  const int32_t* corner_normal = nullptr;  // -1 when absent; null when no corner has one
  int32_t Normal(uint32_t corner) const {
    return corner_normal != nullptr ? corner_normal[corner] : -1;
  }
};

// Everything the file says, as flat arrays; the objects are built from it once it is all read.
struct ParsedFile {
  std::vector<Block> blocks;  // blocks[0]: before the first `o`
  std::vector<Primitive> primitives;
  standin::UninitVector<int32_t> corner_vertex;  // file-wide, 0-based
  std::vector<int32_t> corner_uv;                // file-wide, 0-based, -1 when absent
  std::vector<Point3> positions;                 // per v line
  std::vector<uint32_t> colors;                  // per v line, packed
  std::vector<Coord2> uvs;                       // per vt line
  std::vector<Point3> normals;                   // per vn line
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
  // The file's primitives once it is all read, in file order: in one piece of these arrays, or
  // in the shares' own, which are not copied together. Positions, colours, coordinates and
  // normals are in this file's arrays, whoever read them.
  std::vector<PrimitivePiece> pieces;
  size_t primitive_total = 0;
};

// visit(piece, from, to) for each piece's part of the file's primitives [first, first + count),
// in file order; from and to index the piece's primitives.
template <typename Visit>
void VisitPrimitives(const ParsedFile& file, size_t first, size_t count, Visit visit) {
  const size_t end = first + count;
  for (const PrimitivePiece& piece : file.pieces) {
    const size_t piece_end = piece.first_primitive + piece.count;
    if (piece_end <= first || piece.count == 0) continue;
    if (piece.first_primitive >= end) break;
    visit(piece, std::max(first, piece.first_primitive) - piece.first_primitive,
          std::min(end, piece_end) - piece.first_primitive);
  }
}

// What follows the last line of a good file, read whole or put together from its shares: the
// end of the last colour text, the file's own arrays as its one piece when it has none, and the
// objects of a file of groups only.
void FinishParsed(ParsedFile& file);

}  // namespace obj_read
