// Which object the pointer is over: the nearest face under its pixel, as the view draws it.
#pragma once

#include <stdint.h>

#include "host/document.h"
#include "host/scene.h"

// The index of the visible object whose face is nearest the eye under pixel (x, y), or -1 when
// no face is there. far_has_larger_depth says how the scene orders depth.
int32_t ObjectUnderPixel(const standin::Document& document, const standin::Scene& scene,
                         bool far_has_larger_depth, float x, float y);
