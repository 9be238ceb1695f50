// The shares of a file read on several threads put together as the one file they came from.
#pragma once

#include <vector>

#include "mesh_files/obj_parsed_file.h"

namespace obj_read {

// The shares as the one file they came from, shares[0]: the later shares' positions, colours,
// coordinates and normals copied into its arrays (made room for the whole file), each on a
// thread of its own; their primitives and corners put in the file's terms where they are and
// made pieces of it, so the later shares must outlive shares[0]'s use.
void MergeShares(std::vector<ParsedFile>& shares, int threads);

}  // namespace obj_read
