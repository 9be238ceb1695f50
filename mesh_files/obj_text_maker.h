// The lines of an OBJ text, piece by piece.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "mesh_files/obj_line_parts.h"
#include "mesh_files/obj_materials.h"
#include "mesh_files/obj_write_plan.h"

// Makes the pieces of one document's text; each piece depends on nothing but the plans, so any
// number of threads make the same bytes.
class ObjTextMaker {
 public:
  ObjTextMaker(const ObjMaterials& materials, const std::vector<std::string>& libraries,
               const std::vector<ObjObjectPlan>& plans, bool write_colors, bool write_uvs)
      : materials_(materials),
        libraries_(libraries),
        plans_(plans),
        write_colors_(write_colors),
        write_uvs_(write_uvs) {}

  // Writes piece at the start of buffer, growing it as needed; returns the piece's size.
  size_t Make(const ObjPiece& piece, std::vector<char>& buffer) const;

 private:
  void Vertices(const ObjObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const;
  void Uvs(const ObjObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const;
  void Normals(const ObjObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const;
  // Faces begin .. end - 1, with `g`, `usemtl` and `s` wherever the face's group, material or
  // smoothing group differs from the face before.
  void Faces(const ObjObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const;
  // In a file of groups only, a face of no group is in the group that opens its object.
  int32_t GroupOf(const ObjObjectExtras& extras, size_t face) const;

  const ObjMaterials& materials_;
  const std::vector<std::string>& libraries_;
  const std::vector<ObjObjectPlan>& plans_;
  const bool write_colors_, write_uvs_;
};
