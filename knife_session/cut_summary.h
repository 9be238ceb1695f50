// What a cut changed, counted for the one-line summary.
#pragma once

#include <stdint.h>

#include <string>

#include "host/document.h"
#include "knife_session/mesh_snapshot.h"

struct CutSummary {
  int32_t objects_cut = 0;  // objects whose vertices or faces differ
  int32_t object_count = 0;
  int64_t vertices_before = 0, vertices_after = 0;
  int64_t faces_before = 0, faces_after = 0;
  int64_t unused_new_vertices = 0;  // of vertices_after: new ones that no face uses
};

// before was taken of after's document before the cut.
CutSummary SummarizeCut(const MeshSnapshot& before, const standin::Document& after);

// "cut 2 of 4 objects: 52 -> 71 vertices, 40 -> 62 faces", with "(1 used by no face)" after the
// vertices when there are such new ones.
std::string SummaryLine(const CutSummary& summary);
