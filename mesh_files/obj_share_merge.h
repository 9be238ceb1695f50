// The shares of a file read on several threads put together as the one file they came from.
#pragma once

#include <vector>

#include "mesh_files/obj_parsed_file.h"

namespace obj_read {

// The shares as the one file they came from, in shares[0]'s arrays (made room for the whole
// file), each later share copied to its place on a thread of its own. The later shares are
// emptied; done_with gets what is left of them to free.
void MergeShares(std::vector<ParsedFile>& shares, int threads, std::vector<ParsedFile>& done_with);

}  // namespace obj_read
