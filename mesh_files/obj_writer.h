// Writing a document as a Wavefront OBJ file.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "host/document.h"
#include "mesh_files/obj_materials.h"

struct ObjWriteReport {
  int32_t mixed_color_vertices = 0;  // vertices whose corners disagree; written with the first's
};

// Takes the text in pieces of a few megabytes, in order; false stops the writing.
using ObjTextSink = std::function<bool(const char* data, size_t size)>;

// The OBJ text of document: one `o` per object (hidden ones marked by a comment the reader
// understands), its vertices, one `vt` per distinct corner coordinate, then its faces in index
// order with `usemtl` wherever the material changes. Two-point faces become `l`, one-point
// faces `p`. Colours are written on every `v` when any corner is not opaque white; `vt` only
// when any corner coordinate is nonzero. False when the sink refused a piece. The text is made in
// pieces on up to threads threads (0: one per core) and handed to the sink in order on the
// calling thread; the bytes are the same whatever the number of threads. With libraries set,
// its paths are the `mtllib` lines, in place of the ones read (LibrariesFrom says where the
// file's libraries lie for a file written elsewhere).
bool WriteObjTo(const standin::Document& document, const ObjMaterials& materials,
                ObjWriteReport& report, const ObjTextSink& sink, int threads = 0,
                const std::vector<std::string>* libraries = nullptr);
// The same text as one string.
std::string WriteObj(const standin::Document& document, const ObjMaterials& materials,
                     ObjWriteReport& report, int threads = 0,
                     const std::vector<std::string>* libraries = nullptr);
