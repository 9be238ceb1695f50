// A message pushed to every open tab: one shared text however many tabs queue it.
#pragma once

#include <memory>
#include <string>

struct TabMessage {
  std::shared_ptr<const std::string> bytes;
  bool binary = false;
};
