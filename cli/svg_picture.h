// The picture of a cut: the view before and after, side by side, as SVG.
#pragma once

#include <string>
#include <vector>

#include "cli/gesture_player.h"
#include "cli/mesh_snapshot.h"
#include "cli/view_framing.h"

// Faces of visible objects are filled with the average of their corner colours, far faces
// first, and outlined; back faces are darker. The plug-in's guides are drawn over the before
// panel where it placed them (world points projected with the same scene), in the colours it
// set. The after panel marks the new vertices and the new edges through faces (the pieces of a
// split edge are not marked).
std::string DrawCutPicture(const MeshSnapshot& before, const MeshSnapshot& after,
                           const FramedView& view, const std::vector<GuideShape>& guides,
                           const std::string& before_caption, const std::string& after_caption);
