// An object's vertex chunks: text `vertex` positions, binary `BVertex` ones, and `vertexattr`,
// whose `uid` ids are kept; each records where it lies in the document's bytes.
#pragma once

#include "host/object.h"
#include "mesh_files/mqo_reading.h"

// Each: open is the chunk's header line; false, with the reading's error set, for a bad chunk.
bool ReadMqoVertices(MqoReading& reading, const MqoLine& open, standin::Object& object,
                     MqoObjectRecord& record);
bool ReadMqoBinaryVertices(MqoReading& reading, const MqoLine& open, standin::Object& object,
                           MqoObjectRecord& record);
bool ReadMqoVertexAttributes(MqoReading& reading, const MqoLine& open, MqoObjectRecord& record);
