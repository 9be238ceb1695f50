// A panel's mesh: the faces of the visible objects, far faces first, each filled with the mean
// of its corner colours (darker from behind) and outlined when large enough for an outline to
// leave room for the fill; lines and points too. Faces, lines and points no larger than a pixel
// or two, and past 20000 on a panel the smallest of the rest, share merged cells.
#pragma once

#include <string>

#include "cli/screen_mesh.h"

// The before panel's mesh (after false: the faces as the snapshot kept them) or the after one's,
// in a panel of width x height, appended to out.
void DrawPanelMesh(const ScreenMesh& mesh, bool after, const Zoom& zoom, int width, int height,
                   std::string& out);
