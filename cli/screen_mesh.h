// The cut's mesh on screen, as every panel of the picture reads it: the after document's vertices
// projected once (old vertices are where they were, so the projection serves the before panel
// too), which of its faces face the camera, and the magnification a close-up draws with.
#pragma once

#include <stdint.h>

#include <cmath>
#include <vector>

#include "host/document.h"
#include "knife_session/mesh_snapshot.h"
#include "knife_session/view_framing.h"

constexpr const char* kNewMark = "#ff3b6b";  // what the cut made: new edges and vertices

// Screen to panel: a magnification about a screen point, or none.
struct Zoom {
  float factor = 1.0f;
  float from_x = 0.0f, from_y = 0.0f;  // this screen point...
  float to_x = 0.0f, to_y = 0.0f;      // ...lands here in the panel
  Point3 operator()(Point3 p) const {
    return {(p.x - from_x) * factor + to_x, (p.y - from_y) * factor + to_y, p.z};
  }
};

// Whether a projected point is a place on screen: finite, and short of where floats give out.
// Inline: it runs for every corner of every panel.
inline bool Drawable(Point3 p) {
  constexpr float kUnreachable = 1e29f;
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
         std::fabs(p.x) < kUnreachable && std::fabs(p.y) < kUnreachable;
}

struct ScreenMesh {
  ScreenMesh(const MeshSnapshot& before, const standin::Document& after, const FramedView& view);

  const MeshSnapshot& before;  // taken of after just before the cut
  const standin::Document& after;
  const FramedView& view;
  std::vector<std::vector<Point3>> screen;         // per object, per vertex of after
  std::vector<std::vector<uint8_t>> after_facing;  // per object, per face slot of after
};
