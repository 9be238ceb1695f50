// What the page can frame besides the whole scene: the current object and the last cut, each as
// a box of world points.
#pragma once

#include <cmath>

#include "host/document.h"
#include "knife_session/mesh_snapshot.h"

struct WorldBox {
  Point3 low = {INFINITY, INFINITY, INFINITY};
  Point3 high = {-INFINITY, -INFINITY, -INFINITY};
  bool Empty() const { return !(low.x <= high.x); }
  void Add(Point3 p);
};

// The current object's vertices, hidden or not; empty when it has none.
WorldBox CurrentObjectBox(const standin::Document& document);
// The faces the cut made (the slots past before's) and its new vertices.
WorldBox CutBox(const MeshSnapshot& before, const standin::Document& document);
