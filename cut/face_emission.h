// EmitTriangle and EmitQuad: add a piece of a split face with its attributes.
#pragma once

#include <stdint.h>

#include "frame/cut_face_limit.h"
#include "frame/host_interface.h"

// One piece of a split face, corner by corner: corner k's vertex, texture coordinate and colour.
// A triangle uses corners 0..2; entries past the piece's corners are not read.
struct FacePiece {
  int32_t points[kMaxCutCorners];   // vertex of each corner, in the piece's order
  Coord2 uvs[kMaxCutCorners];       // texture coordinate of each corner
  uint32_t colors[kMaxCutCorners];  // packed colour of each corner
  int32_t material;                 // material index of the whole piece
};

// Adds the triangle of corners 0, 1, 2 of piece, then sets its material, its three texture
// coordinates and the colours of corners 0, 1, 2, in that order of host calls. The host's face
// index is used unchecked; the host must be bound.
void EmitTriangle(ObjectRef object, const FacePiece& piece);

// As EmitTriangle with four corners, colours of corners 0..3.
void EmitQuad(ObjectRef object, const FacePiece& piece);
