// What no cut may leave behind, whatever the gesture: the checks of a knife that passes through
// the vertices on it instead of cutting beside them.
#pragma once

#include "host/object.h"

namespace cut_test {

// Vector area of a face given by its corners (a fan from corner 0), world units squared.
double FaceArea(const standin::Object& object, const std::vector<int32_t>& points);

// `after` is `before` cut. Expects no new vertex on or within 1e-6 of an old one, no new face of
// area 1e-9 or less, and the live faces' total area unchanged. With every_vertex_used, also that
// each new vertex is a corner of some face (fixtures whose knife leaves no T-junction).
void ExpectSoundCut(const standin::Object& before, const standin::Object& after,
                    bool every_vertex_used);

}  // namespace cut_test
