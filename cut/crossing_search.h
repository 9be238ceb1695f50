// FindCrossedEdges and RecordCut: the search for the edges that a gesture's segment crosses.
#pragma once

#include "cut/edge_cut_table.h"
#include "frame/host_interface.h"

// Records every edge of the object's visible faces whose screen projection crosses the segment
// start_point -> end_point (x and y only), except edges touching start_vertex or end_vertex (-1:
// none). Returns the table, owned by the caller (delete it), when at least one edge was recorded;
// null when none was, or when the table could not be allocated. Faces of more than four points and
// faces naming a vertex outside the object are skipped.
EdgeCutTable* FindCrossedEdges(ObjectRef object, SceneRef scene, Point3 start_point,
                               Point3 end_point, int32_t start_vertex, int32_t end_vertex);

// Records the edge a-b (a < b, not yet in the table) crossed at screen parameter r from a: its
// world fraction t and position. Reads both vertices and projects them through the host.
void RecordCut(EdgeCutTable* table, int32_t a, int32_t b, SceneRef scene, ObjectRef object,
               float r);
