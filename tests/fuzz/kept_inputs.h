// The embedded inputs of one kind, as parameters of replay tests.
#pragma once

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

#include "embedded_inputs.h"
#include "gtest/gtest.h"

namespace fuzz {

inline std::vector<const EmbeddedInput*> InputsOfKind(const char* kind) {
  std::vector<const EmbeddedInput*> inputs;
  for (size_t i = 0; i < kEmbeddedInputCount; ++i) {
    if (strcmp(kEmbeddedInputs[i].kind, kind) == 0) inputs.push_back(&kEmbeddedInputs[i]);
  }
  return inputs;
}

inline void PrintTo(const EmbeddedInput* input, std::ostream* out) { *out << input->name; }

// The input's path, as a test name.
inline std::string InputTestName(const ::testing::TestParamInfo<const EmbeddedInput*>& info) {
  std::string name = info.param->name;
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

}  // namespace fuzz
