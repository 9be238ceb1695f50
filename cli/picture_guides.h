// The plug-in's guides in the picture: its drawing objects where it placed them (world points
// projected with the view's scene), in the colours it set.
#pragma once

#include <string>
#include <vector>

#include "cli/screen_mesh.h"
#include "knife_session/guide_shapes.h"

// The colour the plug-in set on a drawing object, as the host shows it: white when it set none.
std::string GuideColor(const GuideShape& guide);
// The first guide drawn as points only, or null.
const GuideShape* PointGuide(const std::vector<GuideShape>& guides);

// Every guide's points, segments and polygons, as one group appended to out.
void DrawGuides(const FramedView& view, const std::vector<GuideShape>& guides, const Zoom& zoom,
                std::string& out);
