// What an OBJ file says beyond the mesh itself: materials past the faces' material indices,
// which objects are hidden, and what the host does not hold (smoothing groups, groups, normals,
// the text of vertex colours), kept beside the document for writing it back.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "frame/host_interface.h"

// The comment line after an `o` line that marks its object hidden, read and written as is.
constexpr const char* kHiddenMarker = "# kerfmark: hidden";

// One object's share, by the host's indices. Arrays may be shorter than the object's (a part
// the file did not have, or faces added since): what lies past their end is not known.
struct ObjObjectExtras {
  std::vector<int32_t> face_smoothing;  // per face slot: index into smoothing_texts; -1 none
  std::vector<int32_t> face_group;      // per face slot: index into group_names; -1 none
  // Per face slot, 1 where the face named no texture coordinates in a file where others did;
  // empty when all or none did.
  std::vector<uint8_t> face_without_uv;
  std::vector<Point3> corner_normals;  // per corner entry; a NaN x: none
  // Per vertex, as read: its packed colour, and where its colour's text starts and ends in
  // ObjMaterials::color_texts (two entries a vertex); both empty when the file has no colours.
  std::vector<uint32_t> read_colors;
  std::vector<uint32_t> color_text_spans;
  // The group of the `g` line that opens the object in a file of groups only; its faces of no
  // group (-1) are in it. -1 otherwise.
  int32_t head_group = -1;
};

struct ObjMaterials {
  std::vector<std::string> libraries;  // each `mtllib` line's argument, verbatim, in file order
  std::vector<std::string> names;      // material index -> `usemtl` name, in order of first use
  int32_t spaced_empty_name = -1;      // the material of `usemtl ` (the empty name, its blank)
  std::vector<std::string> smoothing_texts;  // each distinct `s` argument ("1", "off")
  std::vector<std::string> group_names;      // each distinct `g` argument
  // The file had `g` and no `o`: each object was a run of groups that share vertices.
  bool groups_are_objects = false;
  bool first_unnamed = false;            // the first object is what came before any `o` or `g` line
  std::string color_texts;               // the colour texts of every object's vertices
  std::vector<ObjObjectExtras> objects;  // per document slot
  std::vector<std::string> dropped;      // what the file held that is not kept, for one note
  // Why a file given several threads was read again on one after its shares, for --timings;
  // null when it was not.
  const char* read_again = nullptr;
};
