// EmitTriangle and EmitQuad: add a piece of a split face with its attributes.
#pragma once

#include <stdint.h>

#include "frame/host_interface.h"

// Adds the triangle vertex0, vertex1, vertex2, then sets its material, its three texture
// coordinates and the colours of corners 0, 1, 2, in that order of host calls. Corner k's colour
// and coordinate belong to vertex k. The host's face index is used unchecked; the host must be
// bound (HostReady).
void EmitTriangle(ObjectRef object, int32_t vertex0, int32_t vertex1, int32_t vertex2,
                  int32_t material, uint32_t color0, uint32_t color1, uint32_t color2, Coord2 uv0,
                  Coord2 uv1, Coord2 uv2);

// As EmitTriangle with four corners, colours of corners 0..3.
void EmitQuad(ObjectRef object, int32_t vertex0, int32_t vertex1, int32_t vertex2,
              int32_t vertex3, int32_t material, uint32_t color0, uint32_t color1, uint32_t color2,
              uint32_t color3, Coord2 uv0, Coord2 uv1, Coord2 uv2, Coord2 uv3);
