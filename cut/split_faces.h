// SplitFaces and its branches: re-split the faces around the cut edges of one object.
#pragma once

#include "cut/edge_cut_table.h"
#include "cut/face_snapshot.h"
#include "frame/host_interface.h"

// Adds one vertex per recorded edge not kept whole (table order: heads by vertex, then overflow
// as taken), then visits faces 0..F-1 (F read first; pieces land above and are not visited). A
// face of 2, 3 or 4 points is snapshotted: its corners at vertices the table marks through are its
// through corners, and an edge kept whole counts as not cut.
// A face with two of them is split along that diagonal when it is a quad with the two opposite,
// and left whole otherwise; any other face with a cut edge goes to its branch. Faces of 0, 1 or
// more than four points, and faces naming a vertex without a chain in the table, are left
// unchanged. Visibility plays no part here: a hidden face on a cut edge is split too.
// - table: non-null, from FindCrossedEdges for this object and gesture; stays the caller's. Only
//   its new_vertex fields are written.
// - Returns true when the object changed: a vertex was added or a face split on its diagonal.
bool SplitFaces(ObjectRef object, EdgeCutTable* table);

// Branches by point count, on a filled snapshot of that many points. Each either adds its pieces
// (EmitTriangle / EmitQuad; lines by AddFace and SetFaceMaterial alone) and then deletes the
// source face, or makes no host call at all.
// - SplitLine: a cut line becomes (P0, X0) and (P1, X0).
// - SplitTriangle: two cut edges i, i+1 give a triangle at corner i+1 and a quad; one cut edge
//   with a through corner gives two triangles from the cut point; else unchanged.
// - SplitQuad: opposite cut edges, adjacent cut edges, or one cut edge with the knife through a
//   far corner, first match in edge order 0..3; else unchanged. At most two cut points are used.
void SplitLine(ObjectRef object, const FaceSnapshot& snapshot);
void SplitTriangle(ObjectRef object, const FaceSnapshot& snapshot);
void SplitQuad(ObjectRef object, const FaceSnapshot& snapshot);
