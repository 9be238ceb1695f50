// CheckCoverage: whether the pieces that replaced a face cover it, in world space.
#pragma once

#include <string>
#include <vector>

#include "frame/host_interface.h"

namespace fuzz {

using Polygon = std::vector<Point3>;

// "" when the pieces cover the source face, else what is wrong. A source with a coordinate that
// is not finite is not judged; one that is finite must have finite pieces. The tolerance grows
// with the coordinates' magnitude and extent, as the cut points are float32 interpolations.
// - Lines: every cut point lies on the line through the source's two points.
// - Faces: the pieces' vector areas add up to the source's. Splitting a polygon along chords
//   through points of its edges keeps the vector area exactly, whatever the shape and wherever
//   on the edge lines the cut points fall, so this holds for any cut.
// - A planar, strictly convex source whose pieces only use its corners and points of its edges:
//   the pieces' unsigned areas add up too, so no piece overlaps, folds over or leaves a gap.
std::string CheckCoverage(const Polygon& source, const std::vector<Polygon>& pieces);

}  // namespace fuzz
