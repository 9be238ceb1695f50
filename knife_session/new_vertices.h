// The vertices a cut added to an object, as the cut report and the weld look at them: what each
// connects to, the old vertex it lies on, and the old edges it lies on.
#pragma once

#include <stdint.h>

#include <unordered_map>
#include <vector>

#include "host/object.h"
#include "knife_session/mesh_snapshot.h"

struct NewVertices {
  std::vector<std::vector<int32_t>> neighbours;  // by new vertex - old count: along new faces
  std::vector<int32_t> coincides_with;           // by new vertex - old count: old vertex or -1
};

// Of the longest edge at a new vertex: nearer an old neighbour than this it lies on top of it.
constexpr double kOnTop = 1e-6;
// Of an edge's length: OnSegment lets a point lie this far off the edge's line, so a point this
// near one of its ends lies at that end, not inside the edge; the weld merges what lies so near.
constexpr double kAtEnd = 1e-4;

// Neighbours are read from the live faces past before's slots; a new vertex coincides with its
// nearest old neighbour within `reach` of its longest edge.
NewVertices FindNewVertices(const ObjectState& before, const standin::Object& object,
                            double reach = kOnTop);

// The old edges (EdgeKey) that a new vertex lies on, away from their ends, with that vertex.
std::unordered_map<uint64_t, int32_t> SplitOldEdges(const ObjectState& before,
                                                    const standin::Object& object,
                                                    const NewVertices& found);
