// EmitDiagonalSplit: a quad replaced by the two triangles on one of its diagonals.
#pragma once

#include <stdint.h>

#include "frame/host_interface.h"

// Adds the triangles of corners i, i+1, i+2 and i+2, i+3, i (mod 4) of the quad `face`, each
// corner with its own vertex, texture coordinate and colour and both with `material`, then
// deletes the quad. No value is interpolated and no vertex added. i must be 0..3; the host must
// be bound.
void EmitDiagonalSplit(ObjectRef object, int32_t face, const int32_t points[4], const Coord2 uvs[4],
                       const uint32_t colors[4], int32_t material, int32_t i);
