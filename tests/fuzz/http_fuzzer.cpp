// libFuzzer target: the view server's request handling, from a connection's bytes to the
// session's answers, must stay sound whatever a client sends.
#include <stdio.h>
#include <stdlib.h>

#include "http_input_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = fuzz::CheckHttpInput(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "http_fuzzer: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
