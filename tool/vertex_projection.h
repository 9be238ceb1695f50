// Screen positions of world points and of document vertices, through the host's projection.
#pragma once

#include "frame/host_interface.h"
#include "tool/vertex_ref.h"

// Screen x, y (pixels) and depth of a world point in the scene (host value 768).
Point3 ProjectToScreen(SceneRef scene, const Point3& world);

// World point of a screen x, y and depth in the scene (host value 769).
Point3 UnprojectFromScreen(SceneRef scene, const Point3& screen);

// Projects vertex `vertex` of `document`; false, and nothing written, when the document is null
// or has no object at vertex.object (the host is never handed a null handle).
bool ProjectDocumentVertex(DocumentRef document, SceneRef scene, VertexRef vertex,
                           ScreenPoint* out);
