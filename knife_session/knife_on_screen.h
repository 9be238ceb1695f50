// Where a point lies against the knife on screen, as the weld and the cut report judge it.
#pragma once

#include "frame/host_interface.h"

// A vertex this near the knife's segment on screen, in pixels, lies on it: the float noise of a
// projection is far below, a vertex that visibly misses the knife far above.
constexpr double kOnKnifePixels = 0.01;

// screen_p and screen_q are the knife's ends, point a projected vertex (x, y in pixels).
bool OnKnife(Point3 point, Point3 screen_p, Point3 screen_q);
// Whether point is at one of the knife's ends.
bool AtKnifeEnd(Point3 point, Point3 screen_p, Point3 screen_q);
