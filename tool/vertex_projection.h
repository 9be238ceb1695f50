// Screen positions of document vertices, through the host's projection.
#pragma once

#include "frame/host_interface.h"
#include "frame/scene_values.h"
#include "tool/vertex_ref.h"

// Projects vertex `vertex` of `document`; false, and nothing written, when the document is null
// or has no object at vertex.object (the host is never handed a null handle).
bool ProjectDocumentVertex(DocumentRef document, SceneRef scene, VertexRef vertex,
                           ScreenPoint* out);
