// Reading a Wavefront OBJ file into a document.
#pragma once

#include <string>

#include "cli/obj_materials.h"
#include "host/document.h"

// Appends the objects of the OBJ file at path to document (which should be empty) and fills
// materials. Every line is checked first, so a bad file changes nothing and gives one line of
// error, "PATH:LINE: what" or "PATH: what". An object is an `o` block; faces before the first
// `o` make an object named "default". Each object gets the vertices declared in its block, in
// order, then those of other blocks that its faces name, in file order.
bool ReadObj(const std::string& path, standin::Document& document, ObjMaterials& materials,
             std::string& error);
