// SegmentsCross: the 2D crossing test of the knife, on screen x and y.
#pragma once

#include "frame/host_interface.h"

// True when the edge P->Q (edge_from, edge_to) crosses the cut R->S (cut_from, cut_to), with
// 0 <= r < 1 along the edge and 0 <= s < 1 along the cut. Parallel or zero-length segments and NaN
// give false. On true, writes r to edge_param when edge_param is not null. Depth is ignored.
// r = (wx dy - dx wy) / den and s = (ux dy - uy dx) / den, den = uy wx - wy ux, with u = Q - P,
// w = S - R, d = R - P, every step rounded to float32. Pure: no host calls.
bool SegmentsCross(const Point3& edge_from, const Point3& edge_to, const Point3& cut_from,
                   const Point3& cut_to, float* edge_param);
