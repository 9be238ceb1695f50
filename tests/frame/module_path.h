// Paths of the modules built beside the test programs.
#pragma once

#include <string>

#include "host/session.h"

inline std::string ModulePath(const std::string& stem) {
#if defined(_WIN32)
  return standin::BesideExecutable(stem + ".dll");
#else
  return standin::BesideExecutable(stem + ".so");
#endif
}
