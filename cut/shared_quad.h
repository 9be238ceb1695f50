// FindSharedFace and SplitSharedQuad: the diagonal split of the face that holds both ends of a
// gesture.
#pragma once

#include <stdint.h>

#include "frame/host_interface.h"
#include "frame/vertex_ref.h"

// One face of the document: (object index, face index); (-1, -1) is none. Both are set together.
struct FaceRef {
  int32_t object = -1;
  int32_t face = -1;
};

// The face with the highest index of start's object in kept_document (the document kept from the
// last document-opened event) that holds both vertices, visible or not; none when the two lie in
// different objects, when there is no such object or face, or when kept_document is null (the
// host is then not called). The host must be bound.
FaceRef FindSharedFace(DocumentRef kept_document, VertexRef start, VertexRef end);

// Replaces the quad `shared` (from FindSharedFace) by two triangles along the diagonal from
// start_vertex to end_vertex when those sit at opposite corners i and i+2: (i, i+1, i+2) then
// (i+2, i+3, i), each corner keeping its own coordinate and colour, both with the quad's
// material; then the quad is deleted. True then.
// False, and no face changed, when document (the release event's) is null, the object is
// missing, hidden, barred or not current under cur_obj_only, the face has other than four points,
// a corner names a vertex the object does not have (the host would refuse the triangles), or the
// two are neighbouring corners (they already share an edge). The host must be bound.
bool SplitSharedQuad(DocumentRef document, FaceRef shared, int32_t start_vertex, int32_t end_vertex,
                     bool cur_obj_only);
