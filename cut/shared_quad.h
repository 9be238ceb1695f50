// SplitSharedQuad: the diagonal split of the face that holds both ends of a gesture.
#pragma once

#include <stdint.h>

#include "frame/host_interface.h"
#include "tool/kerfmark.h"

// Replaces the quad `shared` (object, face: from Kerfmark::FindSharedFace) by two triangles along
// the diagonal from start_vertex to end_vertex when those sit at opposite corners i and i+2:
// (i, i+1, i+2) then (i+2, i+3, i), each corner keeping its own coordinate and colour, both with
// the quad's material; then the quad is deleted. True then.
// False, and no face changed, when the host is not bound, document is null, the object is
// missing, hidden, barred or not current under cur_obj_only, the face has other than four points,
// a corner names a vertex the object does not have (the host would refuse the triangles), or the
// two are neighbouring corners (they already share an edge).
bool SplitSharedQuad(DocumentRef document, Kerfmark::SharedFace shared, int32_t start_vertex,
                     int32_t end_vertex, int32_t cur_obj_only);
