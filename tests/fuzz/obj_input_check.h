// CheckObjInput: the command-line knife's OBJ reader on one input, and what a success promises.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace fuzz {

// Writes the bytes to a scratch file and reads it with ReadObj. "" when the reader failed
// cleanly (with an error line) or succeeded with a document whose faces all name existing
// vertices; else what is wrong.
std::string CheckObjInput(const uint8_t* data, size_t size);

}  // namespace fuzz
