// The crossing search and face splitter as they were before the knife passed through the
// vertices on it: every vertex but the gesture's start and end vertex is crossed like any point
// of an edge. Kept as the reference that every cut with no other vertex on the knife must match
// bit for bit. It shares RecordCut and the line, triangle and quad branches, which the change
// left alone.
#pragma once

#include <stdint.h>

#include "cut/edge_cut_table.h"
#include "frame/host_interface.h"

namespace cut_reference {

// The table of the edges crossed, or null when none is; edges touching start_vertex or
// end_vertex (-1: none) stay whole.
EdgeCutTable* FindCrossedEdges(ObjectRef object, SceneRef scene, Point3 start_point,
                               Point3 end_point, int32_t start_vertex, int32_t end_vertex);

// Adds the table's vertices and splits the faces around them; the through corner of a face is
// its lowest corner at start_vertex or end_vertex.
void SplitFaces(ObjectRef object, EdgeCutTable* table, int32_t start_vertex, int32_t end_vertex);

}  // namespace cut_reference
