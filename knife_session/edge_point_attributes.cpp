/*
 * Blends the texture coordinate and colour of an edge's two ends at a point between them.
 * AttributesOnEdge orders the ends by vertex index, gets the fraction from FractionAlong and mixes
 * both values with the same two weights, so passing the ends the other way round gives the same
 * result.
 */
#include "knife_session/edge_point_attributes.h"

#include <cmath>

namespace {

float Distance(Point3 from, Point3 to) {
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Point3 Lerp(Point3 from, Point3 to, float t) {
  const float w = 1.0f - t;
  return {w * from.x + t * to.x, w * from.y + t * to.y, w * from.z + t * to.z};
}

bool Same(Point3 a, Point3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The knife stores its point as the interpolation at t, and t as a ratio of distances; the ratio
// taken again from the stored point may be an ulp or two off the knife's own.
float FractionAlong(Point3 from, Point3 to, Point3 point) {
  const float length = Distance(from, to);
  // Ends that coincide give 0, which leaves the smaller vertex's values at full weight.
  if (!(length > 0.0f)) return 0.0f;
  const float ratio = Distance(from, point) / length;
  float below = ratio, above = ratio;
  // Tries the ratio itself, then one and two floats to either side, the lower first, and takes the
  // first that interpolates exactly to point.
  for (int step = 0; step <= 2; ++step) {
    if (Same(Lerp(from, to, below), point)) return below;
    if (Same(Lerp(from, to, above), point)) return above;
    below = std::nextafter(below, -1.0f);
    above = std::nextafter(above, 2.0f);
  }
  return ratio;
}

float Channel(uint32_t packed, int k) {
  return static_cast<float>(static_cast<double>((packed >> (8 * k)) & 0xFFu) / 255.0);
}

uint32_t Byte(float channel) {
  // Adding a half before truncating rounds to nearest: 0.5 gives 128. The negated test below also
  // turns NaN into 0 before the cast.
  const double scaled = static_cast<double>(channel) * 255.0 + 0.5;
  if (!(scaled > 0.0)) return 0u;
  return scaled >= 255.0 ? 255u : static_cast<uint32_t>(scaled);
}

}  // namespace

EdgePointAttributes AttributesOnEdge(const EdgeEnd& a, const EdgeEnd& b, Point3 point) {
  const EdgeEnd& smaller = a.vertex < b.vertex ? a : b;
  const EdgeEnd& larger = a.vertex < b.vertex ? b : a;
  const float t = FractionAlong(smaller.position, larger.position, point);
  const float w = 1.0f - t;
  EdgePointAttributes result;
  result.uv.u = w * smaller.uv.u + t * larger.uv.u;
  result.uv.v = w * smaller.uv.v + t * larger.uv.v;
  result.color = 0u;
  for (int k = 0; k < 4; ++k) {
    const float mixed = w * Channel(smaller.color, k) + t * Channel(larger.color, k);
    result.color |= Byte(mixed) << (8 * k);
  }
  return result;
}
