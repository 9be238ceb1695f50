// What an OBJ file says about materials beyond the faces' material indices.
#pragma once

#include <string>
#include <vector>

struct ObjMaterials {
  std::vector<std::string> libraries;  // each `mtllib` line's argument, verbatim, in file order
  std::vector<std::string> names;      // material index -> `usemtl` name, in order of first use
};
