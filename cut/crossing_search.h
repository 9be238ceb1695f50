// FindCrossedEdges and RecordCut: the search for the edges that a gesture's segment crosses.
#pragma once

#include "cut/edge_cut_table.h"
#include "frame/host_interface.h"

// Records every edge of the object's visible faces whose screen projection crosses the segment
// start_point -> end_point (x and y only; SegmentsCross), except edges touching a through vertex:
// start_vertex, end_vertex (-1: none) and every vertex of a visible face whose projection lies on
// the segment (OnKnife), each marked in the table. Each edge is keyed by its smaller vertex and
// recorded once, with t measured from that vertex. An edge crossed within kOnKnifePixels of
// one of its own ends (float32 rounding the crossing of a knife far longer than the view), of
// start_point when start_vertex is set (its place on screen), or of end_point when end_vertex is,
// is not recorded; a recorded edge crossed on a through corner of a visible face it belongs to (a
// face folded onto itself on screen) is then kept whole (KeepFoldedEdgesWhole), for every face
// on it.
// - Returns the table, owned by the caller (delete it), when at least one edge was recorded and
//   not kept whole, or a visible quad has two opposite corners marked through
//   (OnThroughDiagonal); null when neither, or when the flags or the table could not be
//   allocated (nothing stays allocated then, and the object counts as not cut). The host must be
//   bound.
// - Faces of more than four points, and faces naming a vertex outside 0..V-1 (V read when the
//   search starts), are skipped; so the table is never indexed outside its entries.
// - Host calls: face count, vertex count, visibility flags (only once the table and the flags
//   are allocated); per face its point count and, when visible, its points; then per edge not
//   yet recorded (a line has one edge, a point one from its vertex to itself) two vertex reads
//   and two projections, and for a crossing RecordCut's; after a face with a through corner on
//   the knife and a recorded edge, KeepFoldedEdgesWhole's (none unless an earlier face recorded
//   both edges of one of its corners).
EdgeCutTable* FindCrossedEdges(ObjectRef object, SceneRef scene, Point3 start_point,
                               Point3 end_point, int32_t start_vertex, int32_t end_vertex);

// Records the edge a-b (0 <= a < b, a < V, not yet in the table) crossed at screen parameter r
// from a: reads both vertices, projects both, unprojects the crossing, and stores t (the ratio of
// world distances from a; r for an edge no longer than 1e-8, or where one float32 step of the
// crossing's depth is too coarse to place it on the edge) and the position at t on the edge.
void RecordCut(EdgeCutTable* table, int32_t a, int32_t b, SceneRef scene, ObjectRef object,
               float r);
