// What in a cut may surprise someone who cannot see the modeller, counted; and the opt-in weld
// that tidies the coincident new vertices away afterwards.
#pragma once

#include <stdint.h>

#include <string>

#include "cli/mesh_snapshot.h"
#include "host/document.h"
#include "host/scene.h"

struct CutReport {
  int64_t coincident_vertices = 0;     // new vertices on top of an old vertex they connect to
  int64_t zero_area_faces = 0;         // new faces of three or more corners with no area
  int64_t t_junctions = 0;             // old faces left whole with exactly one edge split
  int64_t large_faces_left_whole = 0;  // crossed old faces of more than four corners, kept whole
  int64_t unused_new_vertices = 0;     // new vertices no face uses: crossings left unsplit
  int64_t welded_vertices = 0;         // with --weld: merged into the old vertex
  int64_t dropped_faces = 0;           // with --weld: faces that became degenerate, deleted
  int64_t removed_vertices = 0;        // with --weld: new or emptied vertices no face uses
  int32_t restored_objects = 0;        // with --weld: objects the weld left as they were
};

// before was taken of after's document just before the cut. With knife (its two ends, world
// points, as the plug-in drew it) and the scene it was drawn in, faces of more than four corners
// that the segment crosses on screen and that were left whole are counted too.
CutReport InspectCut(const MeshSnapshot& before, const standin::Document& after,
                     const standin::Scene* scene = nullptr, const Point3* knife = nullptr);

// Merges every coincident new vertex into the old one it lies on, drops the new faces that are
// left with fewer than three distinct corners (lines: two) or no area, and removes the vertices
// no face uses any more: the new ones, and old ones that only dropped faces used (later
// vertices move down). An object whose faces then are the ones it had before the cut, up to
// where each starts, is put back exactly as it was. Other old faces are not touched.
void WeldCut(const MeshSnapshot& before, standin::Document& document, CutReport& report);

// Lines for standard error, each starting "kerfmark: "; empty when there is nothing to say.
std::string CutReportText(const CutReport& report, bool welded);
