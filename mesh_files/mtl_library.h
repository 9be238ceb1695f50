// Material libraries (.mtl) as the looks of an OBJ file's materials: read for a new document,
// written beside an OBJ file converted from one.
#pragma once

#include <string>
#include <vector>

#include "mesh_files/material_look.h"
#include "mesh_files/obj_materials.h"

// The look of each of materials.names (in order) from the libraries its `mtllib` lines name,
// read from the folder of input_path: `Kd`, `d` (or `Tr`, its complement) and `map_Kd`, the
// texture named from output_path's folder. A material no library describes keeps the default
// look. The other statements of the libraries are named once in not_carried, the libraries that
// cannot be read in unread.
std::vector<MaterialLook> ReadMaterialLooks(const ObjMaterials& materials,
                                            const std::string& input_path,
                                            const std::string& output_path,
                                            std::vector<std::string>& not_carried,
                                            std::vector<std::string>& unread);

// The library describing names with their looks (looks[i] for names[i]; none past its end).
std::string MaterialLibraryText(const std::vector<std::string>& names,
                                const std::vector<MaterialLook>& looks);

// Where the library for an OBJ file at obj_path is written: beside it, of the same stem.
std::string MaterialLibraryPath(const std::string& obj_path);
