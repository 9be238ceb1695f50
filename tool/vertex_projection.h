// Screen positions of document vertices, through the host's projection.
#pragma once

#include "frame/host_interface.h"
#include "frame/vertex_ref.h"

// A position in a view: x and y in pixels, in the frame of the mouse position (x right, y down).
struct ScreenPoint {
  float x;
  float y;
};

// Projects vertex `vertex` of `document`; false, and nothing written, when the document is null
// or has no object at vertex.object (the host is never handed a null handle).
bool ProjectDocumentVertex(DocumentRef document, SceneRef scene, VertexRef vertex,
                           ScreenPoint* out);
