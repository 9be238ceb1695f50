// The picture of a cut: the view before and after, side by side, as SVG, and a close-up of the
// cut when its faces are too small to see.
#pragma once

#include <string>
#include <vector>

#include "host/document.h"
#include "knife_session/gesture.h"
#include "knife_session/guide_shapes.h"
#include "knife_session/mesh_snapshot.h"
#include "knife_session/view_framing.h"

// Faces of visible objects are filled with the average of their corner colours, far faces
// first, and outlined when large enough for an outline to leave room for the fill; back faces
// are darker. Faces, lines and points smaller than a pixel or two are merged into cells of one
// fill each, however many there are. The
// plug-in's guides are drawn over the before panel where it placed them (world points
// projected with the same scene), in the colours it set. The after panel marks the new vertices
// and the new edges through faces (the pieces of a split edge are not marked). When the new
// faces are a few pixels or less, a close-up panel below magnifies the view around the new
// vertex nearest the press, with the knife's guides. before was taken of after just before the
// cut. The output is well-formed XML whatever the object names hold.
std::string DrawCutPicture(const MeshSnapshot& before, const standin::Document& after,
                           const FramedView& view, const std::vector<GuideShape>& guides,
                           const std::string& before_caption, const std::string& after_caption,
                           const ScreenPixel* press = nullptr);
