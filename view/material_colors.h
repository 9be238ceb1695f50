// The colour each material of an OBJ is drawn in on the page: the diffuse colour its own
// material libraries give it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "mesh_files/obj_materials.h"

// Packed per material index; a library that is missing, unreadable or not a plain file gives
// none, and those faces are drawn grey (kPlainGrey).
std::vector<uint32_t> MaterialColors(const std::string& obj_path, const ObjMaterials& materials);
