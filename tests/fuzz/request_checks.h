// CheckRequests: every request an event made is a well formed block.
#pragma once

#include <string>
#include <vector>

#include "event_facts.h"
#include "host/host_state.h"

namespace fuzz {

// "" when every request is well formed, else what is wrong with the first that is not:
// - product and id are MQGetPlugInID's, reserved is 0, the list is not null;
// - the code is one of the seven the plug-in sends, with exactly its keys in its order;
// - answer slots reach the host null, int arguments hold what the request means (visibility 1
//   or 2, instant 1, cursor index 0 or 3, edit options 0 before the host fills them);
// - handles are the event's: the document of 200, the scene of 400, and the cursor of 603 is
//   what the 502 before it was answered (null when the host ignored it);
// - 301 follows 401 at once.
std::string CheckRequests(const EventFacts& event,
                          const std::vector<standin::RecordedRequest>& requests);

}  // namespace fuzz
