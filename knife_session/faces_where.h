// The few old faces a whole-mesh scan looks for (those at the cut's vertices), found in parts on
// threads and handed back in order.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "mesh_files/work_threads.h"

// The faces 0 .. count - 1 for which wanted(face) holds, in increasing order; wanted is called
// once per face, from up to threads threads (0: every core).
template <typename Wanted>
std::vector<int32_t> FacesWhere(size_t count, int threads, const Wanted& wanted) {
  std::vector<std::vector<int32_t>> parts(PartCount(count));
  RunInParts(count, threads, [&](size_t part, size_t begin, size_t end) {
    for (size_t f = begin; f < end; ++f) {
      if (wanted(f)) parts[part].push_back(static_cast<int32_t>(f));
    }
  });
  std::vector<int32_t> faces;
  for (const std::vector<int32_t>& part : parts)
    faces.insert(faces.end(), part.begin(), part.end());
  return faces;
}
