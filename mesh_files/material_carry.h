// The materials a mesh file carries into the other format when it is written at a path: what the
// command's output and the page's Save both work out, so the two write the same files.
#pragma once

#include <string>
#include <vector>

#include "mesh_files/material_look.h"
#include "mesh_files/mesh_file.h"

// For an output at path read from input_path: a library's looks for a new document; a
// document's looks for the library written beside an OBJ output (library_text, "" when none),
// which the output then names in place of libraries. streamed: the output's folder is unknown,
// so no library can go beside it.
MaterialCarry CarryMaterials(const std::string& path, const std::string& input_path,
                             const MeshFile& mesh_file, bool streamed,
                             std::vector<std::string>& libraries, std::string& library_text);
