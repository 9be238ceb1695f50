// The vertices a cut added to an object, as the cut report and the weld look at them: what each
// connects to, the old vertex it lies on, and the old edges it lies on.
#pragma once

#include <stdint.h>

#include <unordered_map>
#include <vector>

#include "cli/mesh_snapshot.h"
#include "host/object.h"

struct NewVertices {
  std::vector<std::vector<int32_t>> neighbours;  // by new vertex - old count: along new faces
  std::vector<int32_t> coincides_with;           // by new vertex - old count: old vertex or -1
};

// Neighbours are read from the live faces past before's slots; a new vertex coincides with its
// nearest old neighbour within 1e-6 of its longest edge.
NewVertices FindNewVertices(const ObjectState& before, const standin::Object& object);

// The old edges (EdgeKey) that a new vertex lies on, away from their ends, with that vertex.
std::unordered_map<uint64_t, int32_t> SplitOldEdges(const ObjectState& before,
                                                    const standin::Object& object,
                                                    const NewVertices& found);
