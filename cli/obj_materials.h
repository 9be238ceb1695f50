// What an OBJ file says beyond the mesh itself: materials past the faces' material indices,
// and which objects are hidden.
#pragma once

#include <string>
#include <vector>

// The comment line after an `o` line that marks its object hidden, read and written as is.
constexpr const char* kHiddenMarker = "# kerfmark: hidden";

struct ObjMaterials {
  std::vector<std::string> libraries;  // each `mtllib` line's argument, verbatim, in file order
  std::vector<std::string> names;      // material index -> `usemtl` name, in order of first use
};
