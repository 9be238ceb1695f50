// How many existing vertices the knife passed through, read from what the cut drew.
#pragma once

#include <stdint.h>

#include "host/document.h"
#include "host/scene.h"
#include "knife_session/mesh_snapshot.h"

// before was taken of after's document just before the cut; knife is its two ends as the
// plug-in drew them (world points), seen through scene. Counts the old vertices that lie on the
// knife on screen, away from its ends (the press and release vertices), at which an edge of the
// cut's new faces ends that runs along no old edge; a new vertex on top of an old one counts as
// that old one. The old faces are scanned on up to threads threads (0: every core).
int64_t CountThroughVertices(const MeshSnapshot& before, const standin::Document& after,
                             const standin::Scene& scene, const Point3* knife, int threads = 0);
