// VertexRef: one vertex of the document, as the tool picks it, the cut receives it and the
// knife session names it to the user.
#pragma once

#include <stdint.h>

// One vertex of the document; set only when both fields are indices. A negative value of
// either, -1 or any other, names no vertex.
struct VertexRef {
  int32_t object = -1;  // object index in the document, -1 = none
  int32_t vertex = -1;  // vertex index within that object, -1 = none

  bool IsSet() const { return object >= 0 && vertex >= 0; }
  bool operator==(const VertexRef& other) const {
    return object == other.object && vertex == other.vertex;
  }
  bool operator!=(const VertexRef& other) const { return !(*this == other); }
};

constexpr VertexRef kNoVertex = {-1, -1};
