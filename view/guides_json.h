// The plug-in's guides in a tab's pixels, where the host projects their points: the page draws
// them there, so that the overlay shows what the host shows.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "knife_session/guide_shapes.h"
#include "view/tab_views.h"

nlohmann::json GuidesJson(const std::vector<GuideShape>& shapes, const TabView& tab);
