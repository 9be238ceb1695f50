// An object's `face` chunk: faces of 2 or more corners in the host's corner order and texture V
// direction, with their materials, `UV` and `COL`, written into the object at once through the
// host's builder; where each face line starts and each face's `UID` are recorded.
#pragma once

#include <stdint.h>

#include "host/object.h"
#include "mesh_files/mqo_reading.h"

// open is the chunk's header line, after the object's vertex chunk; material_count: the
// document's materials. False, with the reading's error set, for a bad chunk.
bool ReadMqoFaces(MqoReading& reading, const MqoLine& open, int32_t material_count,
                  standin::Object& object, MqoObjectRecord& record);
