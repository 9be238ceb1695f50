// Whether the knife's segment on screen runs through the inside of a face's projection: the
// test behind the counts and notes about faces the plug-in left whole.
#pragma once

#include <stdint.h>

#include <vector>

#include "frame/host_interface.h"

// p and q are the segment's ends and corners the face's corners, all in screen x and y (depth
// unused); n may be any count. A face seen edge-on has no inside. scratch is working room, kept
// by the caller so that a loop over faces allocates once.
bool SegmentCrossesFace(Point3 p, Point3 q, const Point3* corners, int32_t n,
                        std::vector<double>& scratch);
