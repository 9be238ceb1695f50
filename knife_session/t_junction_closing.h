// The weld's closing of T-junctions: faces with a new vertex lying inside one of their edges.
#pragma once

#include <stdint.h>

#include <vector>

#include "host/host_state.h"
#include "host/object.h"
#include "knife_session/mesh_snapshot.h"

// Each live face of object with a new vertex inside one of its edges (an old face left whole
// beside a cut edge, or a piece of the cut's own beside a vertex it did not take) is replaced by
// pieces through those vertices: a triangle or quad by pieces of at most four corners, split
// along diagonals from them (the halves as even as they can be, then the shorter diagonal), each
// piece turning as the face does and of some area; a face of more than four corners takes the
// vertices as corners of its own. A corner keeps the face's values, a new one gets them blended
// along its edge as the knife blends them. A face no such split keeps sound is left whole.
// sources names each face slot's source face (-1 none). Each replacement is appended to edits as
// the knife's own are (pieces added, then the face deleted: a cut's piece stands for its source).
// Answers how many faces were replaced.
int64_t CloseTJunctions(const ObjectState& before, standin::Object& object,
                        const std::vector<int32_t>& sources,
                        std::vector<standin::LoggedCall>& edits);
