// The host's objects made from a parsed OBJ file, one a block, filled on several threads
// through the host's bulk builder.
#pragma once

#include <string>

#include "host/document.h"
#include "mesh_files/obj_parsed_file.h"

namespace obj_read {

// The objects of a parsed file, one a block. The extras the host does not hold go to
// file.materials.objects; false with error set when an object is past what the host can hold.
bool BuildObjects(ParsedFile& file, standin::Document& document, std::string& error, int threads);

}  // namespace obj_read
