/*
 * Measures a face and its pieces in double precision and returns a text for the first mismatch, or
 * an empty string. CheckCoverage sets aside faces that are not finite, derives its tolerances from
 * all the points, then judges two-point lines by distance and length and other faces by area. The
 * vector area test comes first and suits any shape. The unsigned area test follows only when the
 * source is flat and strictly convex and the pieces' corners lie on its edges, so an early empty
 * result there means the stricter test does not apply.
 */
#include "face_coverage.h"

#include <math.h>

#include <algorithm>
#include <sstream>

namespace fuzz {

namespace {

struct Vec {
  double x, y, z;
};

Vec Of(const Point3& p) { return Vec{p.x, p.y, p.z}; }
Vec Sub(const Vec& a, const Vec& b) { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Add(const Vec& a, const Vec& b) { return Vec{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Scale(const Vec& a, double s) { return Vec{a.x * s, a.y * s, a.z * s}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) {
  return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec& a) { return sqrt(Dot(a, a)); }

bool Finite(const Polygon& polygon) {
  for (const Point3& p : polygon) {
    if (!isfinite(p.x) || !isfinite(p.y) || !isfinite(p.z)) return false;
  }
  return true;
}

// Half the sum of the corners' cross products about the first corner.
Vec VectorArea(const Polygon& polygon) {
  // Fewer than three corners give the zero vector. For the unit square (0,0,0), (1,0,0), (1,1,0),
  // (0,1,0) the two fan triangles give (0,0,1) each, and half their sum is (0,0,1): the length is
  // the area, the direction the normal by winding.
  Vec sum = {0.0, 0.0, 0.0};
  if (polygon.size() < 3) return sum;
  const Vec origin = Of(polygon[0]);
  for (size_t k = 1; k + 1 < polygon.size(); ++k) {
    sum = Add(sum, Cross(Sub(Of(polygon[k]), origin), Sub(Of(polygon[k + 1]), origin)));
  }
  return Scale(sum, 0.5);
}

// The distance is to the clamped segment, but `along` receives the unclamped position. With a =
// (0,0,0), b = (2,0,0) and p = (3,0,0), along is 1.5 and the distance 1. A segment of no length
// gives along 0 and the distance to a.
double DistanceToSegment(const Vec& p, const Vec& a, const Vec& b, double* along) {
  const Vec ab = Sub(b, a);
  const double length_squared = Dot(ab, ab);
  double t = length_squared > 0.0 ? Dot(Sub(p, a), ab) / length_squared : 0.0;
  *along = t;
  t = std::min(1.0, std::max(0.0, t));
  return Length(Sub(p, Add(a, Scale(ab, t))));
}

std::string Describe(const Polygon& polygon) {
  // Nine significant digits tell any two float32 values apart, so a printed corner can be
  // reproduced exactly.
  std::ostringstream out;
  out.precision(9);
  for (const Point3& p : polygon) out << " (" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

}  // namespace

std::string CheckCoverage(const Polygon& source, const std::vector<Polygon>& pieces) {
  if (!Finite(source)) return std::string();
  // Has to come before the arithmetic: a NaN gap compares false with any tolerance and would pass
  // as covered.
  for (const Polygon& piece : pieces) {
    if (!Finite(piece)) {
      return "the finite face" + Describe(source) +
             " has a piece with a corner that is not:" + Describe(piece);
    }
  }

  // Magnitude and extent of every point involved: float32 rounding of a cut point is relative
  // to its coordinates, and its effect on an area to the extent.
  double magnitude = 0.0;
  // The bounds start at a real corner, so the source needs at least one; starting at zero would
  // stretch the extent of a face far from the origin.
  Vec low = Of(source[0]), high = Of(source[0]);
  auto widen = [&](const Point3& p) {
    magnitude = std::max({magnitude, fabs(static_cast<double>(p.x)), fabs(static_cast<double>(p.y)),
                          fabs(static_cast<double>(p.z))});
    low = Vec{std::min(low.x, static_cast<double>(p.x)), std::min(low.y, static_cast<double>(p.y)),
              std::min(low.z, static_cast<double>(p.z))};
    high =
        Vec{std::max(high.x, static_cast<double>(p.x)), std::max(high.y, static_cast<double>(p.y)),
            std::max(high.z, static_cast<double>(p.z))};
  };
  for (const Point3& p : source) widen(p);
  for (const Polygon& piece : pieces) {
    for (const Point3& p : piece) widen(p);
  }
  const double extent = Length(Sub(high, low));
  // With a largest coordinate of 100, an extent of 10 and two pieces, the length tolerance is
  // 0.001 and the area tolerance 0.3. The 1e-30 keeps both above zero when all coordinates are
  // zero.
  const double length_tolerance = 1e-5 * magnitude + 1e-30;
  const double area_tolerance =
      1e-4 * magnitude * extent * static_cast<double>(pieces.size() + 1) + 1e-30;

  if (source.size() == 2) {
    const Vec a = Of(source[0]);
    const Vec b = Of(source[1]);
    const Vec ab = Sub(b, a);
    const double ab_length = Length(ab);
    bool within = true;
    double piece_lengths = 0.0;
    for (const Polygon& piece : pieces) {
      for (const Point3& p : piece) {
        // This length is the point's distance from the line times the line's length, so the
        // tolerance is multiplied by that length too. Nothing is divided, which lets a line of no
        // length through.
        const double off = Length(Cross(ab, Sub(Of(p), a)));
        if (off > length_tolerance * std::max(ab_length, 1e-30) + 1e-30) {
          return "a piece of the line" + Describe(source) + " leaves its line:" + Describe(piece);
        }
        double along = 0.0;
        DistanceToSegment(Of(p), a, b, &along);
        // One point beyond either end turns the length test off for the whole line: cutting 0 to 2
        // at 3 gives pieces of length 3 and 1, which rightly add up to 4.
        within &= along >= -1e-6 && along <= 1.0 + 1e-6;
      }
      if (piece.size() == 2) piece_lengths += Length(Sub(Of(piece[1]), Of(piece[0])));
    }
    // A cut point on the segment (t is not clamped, so it may lie beyond): the pieces run from
    // either end to it, their lengths adding up to the line's.
    if (within && fabs(piece_lengths - ab_length) > length_tolerance * pieces.size() + 1e-30) {
      std::ostringstream out;
      out << "pieces of the line" << Describe(source) << " add up to length " << piece_lengths
          << ", the line has " << ab_length << "; pieces:";
      for (const Polygon& piece : pieces) out << " [" << Describe(piece) << " ]";
      return out.str();
    }
    return std::string();
  }

  const Vec source_area = VectorArea(source);
  Vec piece_sum = {0.0, 0.0, 0.0};
  // Summed without direction, as a piece turned over counts against the others in the vector sum
  // and can hide an overlap there.
  double piece_magnitudes = 0.0;
  for (const Polygon& piece : pieces) {
    const Vec area = VectorArea(piece);
    piece_sum = Add(piece_sum, area);
    piece_magnitudes += Length(area);
  }
  const double gap = Length(Sub(piece_sum, source_area));
  if (gap > area_tolerance) {
    std::ostringstream out;
    out << "pieces do not cover face" << Describe(source) << ": vector area off by " << gap
        << " (tolerance " << area_tolerance << "); pieces:";
    for (const Polygon& piece : pieces) out << " [" << Describe(piece) << " ]";
    return out.str();
  }

  // Unsigned areas, for planar strictly convex sources cut at points of their edges.
  const double source_magnitude = Length(source_area);
  // A face this thin has no dependable normal, and the division below needs a length above zero.
  if (source_magnitude <= area_tolerance) return std::string();
  const Vec normal = Scale(source_area, 1.0 / source_magnitude);
  const size_t n = source.size();
  for (size_t k = 0; k < n; ++k) {
    if (fabs(Dot(Sub(Of(source[k]), Of(source[0])), normal)) > length_tolerance) {
      return std::string();  // not planar
    }
    // The indices wrap round: in a square, k = 3 takes the edges 3 to 0 and 0 to 1. The normal
    // follows the source's own winding, so a convex corner turns positively whichever way round
    // the face runs.
    const Vec edge = Sub(Of(source[(k + 1) % n]), Of(source[k]));
    const Vec next = Sub(Of(source[(k + 2) % n]), Of(source[(k + 1) % n]));
    if (Dot(Cross(edge, next), normal) <= area_tolerance) return std::string();  // not convex
  }
  // A cut point beyond its edge makes pieces stick out of the face, and their unsigned areas may
  // then exceed its area without any fault.
  for (const Polygon& piece : pieces) {
    for (const Point3& p : piece) {
      bool on_boundary = false;
      for (size_t k = 0; k < n && !on_boundary; ++k) {
        double along = 0.0;
        const double distance =
            DistanceToSegment(Of(p), Of(source[k]), Of(source[(k + 1) % n]), &along);
        on_boundary = distance <= length_tolerance && along >= -1e-6 && along <= 1.0 + 1e-6;
      }
      if (!on_boundary) return std::string();  // a cut point beyond its edge
    }
  }
  // Pieces of area 1.2 and, turned over, 0.2 have the vector sum of a face of area 1 and pass the
  // first test; here they add up to 1.4 and fail.
  if (fabs(piece_magnitudes - source_magnitude) > area_tolerance) {
    std::ostringstream out;
    out << "pieces of convex face" << Describe(source) << " overlap or fold: areas add up to "
        << piece_magnitudes << ", the face has " << source_magnitude << "; pieces:";
    for (const Polygon& piece : pieces) out << " [" << Describe(piece) << " ]";
    return out.str();
  }
  return std::string();
}

}  // namespace fuzz
