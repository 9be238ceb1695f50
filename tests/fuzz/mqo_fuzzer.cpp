// libFuzzer target: the command-line knife's .mqo reader must fail cleanly or read a sound
// document that its writer gives back, whatever the file holds.
#include <stdio.h>
#include <stdlib.h>

#include "mqo_input_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = fuzz::CheckMqoInput(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "mqo_fuzzer: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
