// What each object's OBJ text needs, worked out before any of it is made, and the pieces the
// text is made in.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <vector>

#include "host/document.h"
#include "mesh_files/obj_corner_numbers.h"
#include "mesh_files/obj_line_parts.h"
#include "mesh_files/obj_materials.h"
#include "mesh_files/obj_writer.h"

// Corners from which an object's numbering is worth threads of its own.
constexpr size_t kCornersForThreads = size_t{1} << 16;

struct ObjObjectPlan {
  const standin::Object* object = nullptr;
  const ObjObjectExtras* extras = nullptr;  // what the file held beside the host; may be null
  std::vector<uint32_t> vertex_color;       // when colours are written
  std::unique_ptr<UvNumbers> uv_numbers;
  std::unique_ptr<NormalNumbers> normal_numbers;          // when the object has normals
  int64_t vertex_base = 1, uv_base = 1, normal_base = 1;  // the numbers of its first v, vt, vn
  // The file's current material, smoothing group and group where the object begins.
  int32_t material_before = -1, smoothing_before = -1, group_before = -1;
};

// values[face], or -1 past its end.
inline int32_t ExtraOf(const std::vector<int32_t>& values, size_t face) {
  return face < values.size() ? values[face] : -1;
}

enum class ObjSection : uint8_t { kHead, kObject, kVertices, kUvs, kNormals, kFaces };

// One piece of the text: the file's head, an object's head, or a range of its lines.
struct ObjPiece {
  ObjSection section;
  size_t object;  // into the plans
  size_t begin, end;
};

// Whether any corner of document has a colour, and whether any has a nonzero coordinate.
bool AnyColor(const standin::Document& document);
bool AnyUv(const standin::Document& document);

// The objects' plans but their numbers; the file's current material, smoothing group and
// group carry across objects.
std::vector<ObjObjectPlan> PlanObjects(const standin::Document& document,
                                       const ObjMaterials& materials);

// Every object's colours, coordinate numbers, normal numbers and the numbers its lines start at.
void NumberObjects(std::vector<ObjObjectPlan>& plans, bool write_colors, bool write_uvs,
                   int threads, ObjWriteReport& report);

// The file's head, then per object its head and its v, vt, vn and face lines; without numbered,
// only the first object's head and v lines, which come before anything numbered.
std::vector<ObjPiece> PiecesOf(const std::vector<ObjObjectPlan>& plans, bool numbered);
