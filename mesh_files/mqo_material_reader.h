// A document's `Material` chunk: each material's quoted name into materials, and its `col` and
// `tex` into the document; its other settings are named once as what OBJ has no place for.
#pragma once

#include "mesh_files/mqo_reading.h"
#include "mesh_files/obj_materials.h"

// open is the chunk's header line; false, with the reading's error set, for a bad chunk.
bool ReadMqoMaterials(MqoReading& reading, const MqoLine& open, ObjMaterials& materials);
