// CheckMqoInput: the command-line knife's .mqo reader and writer on one input, and what a
// successful read promises.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace fuzz {

// Reads the bytes as a .mqo document. "" when the reader failed cleanly (an error line, nothing
// added) or read a sound document: every face names existing vertices and materials, writing it
// back unchanged gives the same bytes, and once every object that can grow has a new vertex and
// a new face, what is written reads back as that mesh. Else what is wrong.
std::string CheckMqoInput(const uint8_t* data, size_t size);

}  // namespace fuzz
