// The bytes of a file to be parsed, read from it in pieces and parsed as they come, and the
// errors of reading it.
#pragma once

#include <stddef.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "mesh_files/obj_line_parser.h"

namespace obj_read {

constexpr const char* kChangedWhileRead = "the file changed while it was read";

// The error line of a file too large for the memory at hand.
std::string OutOfMemory(const std::string& name, size_t size);

// Whether the file open at fd has another size or time than before says.
bool FileChanged(int fd, const struct stat& before);

// Feeds parser the lines of one share of the file open at fd (file_size bytes as it was
// opened), read in pieces into a buffer of this call's own, each piece parsed while it is
// still in the cache: no copy of the whole file is made, and threads reading shares of one
// file read their bytes while others parse. The share [from, to) holds the lines from the one
// after the first line end at or after from - 1 (the file's first when from is 0) up to the one
// holding byte to - 1, so that shares cut at the same offsets take every line once. Reading
// stops at the first line the parser refuses (the rest of a binary file is never read). done
// gets the bytes parsed. false: the parser refused a line (its error), or error is set because
// the file could not be read or was shorter than file_size.
bool ParseFileLines(int fd, const std::string& path, size_t file_size, size_t from, size_t to,
                    Parser& parser, const std::function<void(size_t)>& done, std::string& error);

}  // namespace obj_read
