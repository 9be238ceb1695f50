// A file of whole lines read in shares, one a thread, each into a ParsedFile of its own.
#pragma once

#include <stddef.h>

#include <ostream>
#include <string>
#include <vector>

#include "mesh_files/obj_parsed_file.h"

namespace obj_read {

// The file read in shares on threads threads, each into its own arrays; false when it is not
// good or cannot be put together from its shares, with why in reason: the caller then reads it
// again on one thread, which also finds the error.
bool ParseInShares(const std::string& name, const char* data, size_t size, int threads,
                   size_t share_bytes, std::ostream* progress_out, std::vector<ParsedFile>& shares,
                   const char*& reason);

}  // namespace obj_read
