// The few old faces a whole-mesh scan looks for (those at the cut's vertices), found in parts on
// threads and handed back in order.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "mesh_files/work_threads.h"

constexpr size_t kFacesPart = size_t{1} << 16;  // faces a thread tests at once

// The faces 0 .. count - 1 for which wanted(face) holds, in increasing order; wanted is called
// once per face, from up to threads threads (0: every core).
template <typename Wanted>
std::vector<int32_t> FacesWhere(size_t count, int threads, const Wanted& wanted) {
  std::vector<std::vector<int32_t>> parts((count + kFacesPart - 1) / kFacesPart);
  RunInParallel(parts.size(), threads, [&](size_t part) {
    const size_t end = std::min(count, (part + 1) * kFacesPart);
    for (size_t f = part * kFacesPart; f < end; ++f) {
      if (wanted(f)) parts[part].push_back(static_cast<int32_t>(f));
    }
  });
  std::vector<int32_t> faces;
  for (const std::vector<int32_t>& part : parts)
    faces.insert(faces.end(), part.begin(), part.end());
  return faces;
}
