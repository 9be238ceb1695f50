// What the picture marks as the cut's own: the edges of the new faces that no old face had, less
// the pieces of old edges that a new vertex split (what the knife drew through the faces), and
// the new vertices.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/screen_mesh.h"

// An object and the EdgeKey of one of its edges.
using NewEdge = std::pair<int32_t, uint64_t>;

// The new edges of every visible object, each object's in key order.
std::vector<NewEdge> FindNewEdges(const MeshSnapshot& before, const standin::Document& after);

// The new edges and vertices in a panel of width x height, appended to out as two groups.
void DrawNewMarks(const ScreenMesh& mesh, const std::vector<NewEdge>& edges, const Zoom& zoom,
                  int width, int height, std::string& out);
