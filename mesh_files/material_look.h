// What both mesh formats hold of a material's look, carried from one to the other: the diffuse
// colour with its alpha (`Kd` and `d` of a material library, `col` of a document) and the colour
// texture (`map_Kd`, `tex`).
#pragma once

#include <string>
#include <vector>

struct MaterialLook {
  bool described = false;                    // a library or the document gave the material
  float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // diffuse colour, alpha last
  std::string texture;  // named from the folder of the file that names it; empty: none
};

// Materials carried from one format to the other, worked out by whoever knows both files' folders.
struct MaterialCarry {
  std::vector<MaterialLook> looks;            // an OBJ file's materials, for a new document
  std::vector<std::string> not_carried;       // what could not be carried, for the note
  std::vector<std::string> unread_libraries;  // libraries named that could not be read
};
