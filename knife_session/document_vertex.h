// One vertex of a document, named as the command line names it to the user.
#pragma once

#include <stdint.h>

struct DocumentVertex {
  int32_t object = -1;  // object index in the document; -1: none
  int32_t vertex = -1;  // vertex index in that object; -1: none

  bool IsSet() const { return object >= 0 && vertex >= 0; }
  bool operator==(const DocumentVertex& other) const {
    return object == other.object && vertex == other.vertex;
  }
  bool operator!=(const DocumentVertex& other) const { return !(*this == other); }
};

constexpr DocumentVertex kNoDocumentVertex = {-1, -1};
