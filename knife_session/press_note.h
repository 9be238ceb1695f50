// What to say when the press picked another vertex than the one meant: the knife picks the
// vertex nearest the pointer on screen, whatever its depth.
#pragma once

#include <string>

#include "frame/vertex_ref.h"
#include "host/document.h"
#include "host/scene.h"
#include "knife_session/mesh_snapshot.h"

// "Box:4": the object's name (its index when it has none, or shares it), a colon, the vertex.
std::string VertexName(const standin::Document& document, VertexRef vertex);

// One sentence, or empty: "SUBJECT Box:4, behind Box:0 at the same pixel: ...". picked is the
// vertex the press picks; named the one the command line named for it (kNoVertex when it
// named a pixel or a point). It is said when picked lies behind another vertex that projects into
// the same pixel (far_is_larger: how the scene orders depth), or when picked is not named. With
// before set, document has been cut since and only the vertices before had are looked at.
std::string PressNote(const standin::Document& document, const standin::Scene& scene,
                      bool far_is_larger, VertexRef picked, VertexRef named,
                      const std::string& subject, const MeshSnapshot* before = nullptr);
