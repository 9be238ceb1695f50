// SplitSharedQuad: the diagonal split of the face that holds both ends of a gesture.
#pragma once

#include <stdint.h>

#include "frame/host_interface.h"
#include "tool/kerfmark.h"

// Replaces the quad `shared` by two triangles along the diagonal from start_vertex to end_vertex
// when those sit at opposite corners; true then. False, and no change, when the object is
// missing, hidden, barred or not current under cur_obj_only, or when the face is not a quad
// holding the two at opposite corners.
bool SplitSharedQuad(DocumentRef document, Kerfmark::SharedFace shared, int32_t start_vertex,
                     int32_t end_vertex, int32_t cur_obj_only);
