// libFuzzer target: the command-line knife's OBJ reader must fail cleanly or read a sound
// document, whatever the file holds.
#include <stdio.h>
#include <stdlib.h>

#include "obj_input_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = fuzz::CheckObjInput(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "obj_fuzzer: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
