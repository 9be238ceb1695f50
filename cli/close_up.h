// When the cut's new faces are too small to see in the view, the picture adds a close-up panel:
// where it looks and how much it magnifies.
#pragma once

#include "cli/screen_mesh.h"
#include "knife_session/gesture.h"

// The close-up's zoom about the new vertex nearest the press (the view's centre without one),
// magnifying the new faces' median size to a few dozen pixels. False when the new faces are large
// enough to see, or there are none.
bool FindCloseUp(const ScreenMesh& mesh, const ScreenPixel* press, int width, int height,
                 Zoom& zoom);
