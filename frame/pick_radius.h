// kPickRadius: how far from the pointer on screen, in pixels, the knife picks a vertex (the
// press, the snapping drag and the hover guide). Below the knife and the commands alike, since
// the commands say when a press found no vertex so near.
#pragma once

constexpr int kPickRadiusPixels = 10;
constexpr float kPickRadius = static_cast<float>(kPickRadiusPixels);
