// What a .mqo document holds beyond the mesh the stand-in host gets: the file's bytes, and where
// in them each object's geometry lies, so that writing it back changes only what was cut.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/object.h"
#include "mesh_files/material_look.h"

// Byte offsets into MqoDocument::bytes: [begin, end).
struct MqoSpan {
  size_t begin = 0, end = 0;
};

// One geometry chunk of an object (`vertex`/`BVertex`, `vertexattr` or `face`).
struct MqoChunk {
  bool present = false;
  size_t line = 0;     // the header line's number, for messages
  MqoSpan count;       // the count on the header line; empty for `vertexattr`
  MqoSpan body;        // from the first line inside to the start of the closing line
  std::string eol;     // the header line's line end
  std::string indent;  // the leading blanks of the lines inside
  // `BVertex` only: the `Vector` line's count and byte size, and its raw bytes.
  bool binary = false;
  MqoSpan vector_count, vector_size, raw;
};

struct MqoObjectRecord {
  int32_t slot = 0;  // the object's index in the host document
  MqoChunk vertices, attributes, faces;
  MqoSpan id_lines;                  // the lines of `vertexattr`'s `uid` sub-chunk
  std::vector<size_t> vertex_lines;  // text vertices: where each line starts
  std::vector<size_t> face_lines;    // where each face line starts; one past the last: body.end
  std::vector<int64_t> vertex_ids;   // from `vertexattr { uid }`; empty: a vertex's id is its index
  std::vector<int64_t> face_ids;     // `UID(n)` of each face, -1 where absent; empty: none has one
  bool faces_have_uv = false, faces_have_colors = false;
  // Per-vertex data beside the positions that the writer cannot extend to new vertices ("" when
  // none): an object that has it is refused rather than written with it stale.
  std::string unextendable;
  standin::Object original;  // the object as read, to tell what the cut changed
};

struct MqoDocument {
  std::string bytes;  // the whole file as read
  std::vector<MqoObjectRecord> objects;
  std::vector<uint32_t> material_colors;     // material index -> `col(r g b a)` packed, red lowest
  std::vector<MaterialLook> material_looks;  // material index -> `col` and `tex`, as read
  std::string include_xml;                   // the `IncludeXml` file, as named; empty when none
  // Root content OBJ has no place for, each named once ("Scene", "Thumbnail", ...), in file order.
  std::vector<std::string> beyond_obj;
};
