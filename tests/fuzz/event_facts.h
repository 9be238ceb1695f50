// EventFacts: what the checks after an event need to know about the event as the host sent it.
#pragma once

#include <stdint.h>

#include <set>

#include "frame/host_interface.h"
#include "host/document.h"

namespace fuzz {

struct EventFacts {
  int32_t code = 0;
  const standin::Document* document = nullptr;  // the event's document argument
  SceneRef scene = nullptr;                     // value of the list's first "scene" key
  std::set<int32_t> ignored_requests;           // answered with nothing during the event
  uint32_t product = 0, id = 0;                 // what MQGetPlugInID reports
};

}  // namespace fuzz
