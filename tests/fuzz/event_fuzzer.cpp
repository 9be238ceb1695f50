// libFuzzer target: an input is a scenario of documents, views and host events, played into the
// plug-in module; any broken check aborts, so the fuzzer reports the input.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "scenario_decoder.h"
#include "scenario_player.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Loaded before the first input, so that the module's coverage counters are seen from the
  // start.
  std::string error;
  if (fuzz::KeptPluginSession(&error) == nullptr) {
    fprintf(stderr, "event_fuzzer: %s\n", error.c_str());
    abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scenario scenario = fuzz::DecodeScenario(data, size);
  fuzz::ScenarioPlayer player(*fuzz::KeptPluginSession(nullptr));
  const std::string fault = player.Play(scenario);
  if (!fault.empty()) {
    fprintf(stderr, "event_fuzzer: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
