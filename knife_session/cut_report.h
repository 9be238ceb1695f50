// What in a cut may surprise someone who cannot see the modeller, counted; and the opt-in weld
// that tidies the coincident new vertices away afterwards.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/document.h"
#include "host/host_state.h"
#include "host/scene.h"
#include "knife_session/mesh_snapshot.h"

struct CutReport {
  int64_t coincident_vertices = 0;     // new vertices on top of an old vertex they connect to
  int64_t zero_area_faces = 0;         // new faces of three or more corners with no area
  int64_t t_junctions = 0;             // old faces left whole with exactly one edge split
  int64_t large_faces_left_whole = 0;  // crossed old faces of more than four corners, kept whole
  int64_t unused_new_vertices = 0;     // new vertices no face uses: crossings left unsplit
  int64_t through_vertices = 0;        // old vertices on the knife at which the cut's lines end
  int64_t welded_vertices = 0;         // with --weld: merged into the old vertex
  int64_t dropped_faces = 0;           // with --weld: faces that became degenerate, deleted
  int64_t removed_vertices = 0;        // with --weld: new or emptied vertices no face uses
  int32_t restored_objects = 0;        // with --weld: objects the weld left as they were
  int64_t rejoined_faces = 0;          // with --weld: faces the knife only touched, put back
  int64_t closed_t_junctions = 0;      // with --weld: faces split through a vertex on an edge
};

// Merges every new vertex into the old neighbour it lies on, or within kAtEnd of its longest
// edge of (each merged corner takes its source face's values at that vertex), drops the new faces
// that are left with fewer than three distinct corners (lines: two) or no area, puts back whole the
// old faces the knife only touched (see RejoinTouchedFaces; only with scene and knife), closes the
// T-junctions (see CloseTJunctions) and removes the vertices no face uses any more: the new ones,
// and old ones that only dropped faces used (later vertices move down). An object whose faces then
// are the ones it had before the cut, up to where each starts, is put back exactly as it was. edits
// are the cut's AddFace and DeleteFace calls; the weld appends its own pieces to them the same way.
void WeldCut(const MeshSnapshot& before, standin::Document& document, CutReport& report,
             std::vector<standin::LoggedCall>& edits, const standin::Scene* scene = nullptr,
             const Point3* knife = nullptr);

// What the cut did, after the weld when weld is set; the vertices the knife passed through are
// counted before the weld, whose pieces are no cut.
CutReport InspectAndWeld(const MeshSnapshot& before, standin::Document& document,
                         const standin::Scene& scene, const Point3* knife, bool weld,
                         std::vector<standin::LoggedCall>& edits, int threads = 0);

// Lines for standard error, each starting "kerfmark: "; empty when there is nothing to say.
std::string CutReportText(const CutReport& report, bool welded);
