// The fuzz inputs kept with the sources (seed corpora and regressions), built into the replay
// program, so that it needs no files at run time (under Wine neither paths nor a working
// folder are the build's).
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace fuzz {

struct EmbeddedInput {
  const char* name;  // path below tests/fuzz, e.g. "regressions/events/shared-quad"
  const char* kind;  // "events", "obj", "mqo" or "http": the folder it was found in
  const uint8_t* data;
  size_t size;
};

extern const EmbeddedInput kEmbeddedInputs[];
extern const size_t kEmbeddedInputCount;

}  // namespace fuzz
