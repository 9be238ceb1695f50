// The weld's closing of T-junctions: whole old faces with a new vertex lying on one of their
// edges, which a neighbour's cut put there.
#pragma once

#include <stdint.h>

#include <vector>

#include "cli/mesh_snapshot.h"
#include "host/host_state.h"
#include "host/object.h"

// Each whole old face of object with new vertices on its edges is replaced by pieces through
// them: a triangle or quad by pieces of at most four corners, split along diagonals from those
// vertices (the halves as even as they can be, then the shorter diagonal), each piece turning as
// the face does and of some area; a face of more than four corners takes the vertices as corners
// of its own. A corner keeps the face's values, a new one gets them blended along its edge as
// the knife blends them. A face no such split keeps sound is left whole. Each replacement is
// appended to edits as the knife's own are (pieces added, then the face deleted). Answers how
// many faces were replaced.
int64_t CloseTJunctions(const ObjectState& before, standin::Object& object,
                        std::vector<standin::LoggedCall>& edits);
