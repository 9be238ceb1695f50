// SplitFaces and its branches: re-split the faces around the cut edges of one object.
#pragma once

#include "cut/edge_cut_table.h"
#include "cut/face_snapshot.h"
#include "frame/host_interface.h"

// Adds one vertex per recorded edge (table order), then replaces every line, triangle and quad
// of the faces that existed at the start whose cut edges form a handled pattern: pieces first,
// then the source face is deleted. start_vertex and end_vertex (-1: none) mark through corners.
// The table stays the caller's; only its new_vertex fields are written.
void SplitFaces(ObjectRef object, EdgeCutTable* table, int32_t start_vertex, int32_t end_vertex);

// Branches by point count: each either adds its pieces and deletes the face, or makes no host
// call at all.
void SplitLine(ObjectRef object, const FaceSnapshot& snapshot);
void SplitTriangle(ObjectRef object, const FaceSnapshot& snapshot);
void SplitQuad(ObjectRef object, const FaceSnapshot& snapshot);
