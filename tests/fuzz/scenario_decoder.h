// DecodeScenario: any byte string becomes a scenario (scenario_format.h gives the layout).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "scenario.h"

namespace fuzz {

// The documents may hold anything a host can: NaN and huge coordinates, faces of 0 to 6 points
// naming vertices that do not exist, hidden and barred objects, empty slots.
Scenario DecodeScenario(const uint8_t* data, size_t size);

// Adds a face straight to the object's storage, the way a host that never checked its input
// would hold it: corners may name any index. Reference counts follow the corners that do name a
// vertex. Returns the face index.
int32_t PutRawFace(standin::Object* object, const int32_t* points, int32_t count, int32_t material,
                   const Coord2* uvs, const uint32_t* colors);

}  // namespace fuzz
