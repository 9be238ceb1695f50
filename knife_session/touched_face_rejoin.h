// The weld's rejoining of old faces that the knife only touched: their pieces hold none but the
// face's own corners, and no edge between them runs along the knife.
#pragma once

#include <stdint.h>

#include <vector>

#include "host/object.h"
#include "host/scene.h"
#include "knife_session/mesh_snapshot.h"

// sources names each face slot's source face (-1 none); knife is the knife's two ends as the
// plug-in drew them (world points), seen through scene. Each old face whose live pieces hold
// only its own corners, and either are the face again or meet along a diagonal with an end off
// the knife on screen, has its pieces deleted and is put back whole in its own slot, its corners
// as they were. Answers how many faces were put back.
int64_t RejoinTouchedFaces(const ObjectState& before, standin::Object& object,
                           const std::vector<int32_t>& sources, const standin::Scene& scene,
                           const Point3* knife);
