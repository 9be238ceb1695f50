// A file of whole lines read in shares, one a thread, each into a ParsedFile of its own.
#pragma once

#include <stddef.h>

#include <ostream>
#include <string>
#include <vector>

#include "mesh_files/obj_parsed_file.h"

namespace obj_read {

// Where a file's text comes from: its bytes in memory, or the file open at fd, read in pieces.
struct TextSource {
  const std::string& name;  // the file in messages
  const char* data;         // the bytes, when fd is -1
  size_t size;
  int fd;
};

// The text read in shares of about share_bytes on threads threads, each into its own arrays;
// false when it is not good or cannot be put together from its shares, with why in reason: the
// caller then reads it again on one thread, which also finds the error.
bool ParseInShares(const TextSource& source, int threads, size_t share_bytes,
                   std::ostream* progress_out, std::vector<ParsedFile>& shares,
                   const char*& reason);

}  // namespace obj_read
