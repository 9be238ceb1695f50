// EdgeCutTable: the edges of one object that one gesture cuts, keyed by their smaller vertex.
#pragma once

#include <stdint.h>

#include "frame/host_interface.h"

// One recorded cut of the edge (a, b), a < b, stored in the chain headed by entry a.
struct EdgeCut {
  EdgeCut* next;       // next entry of the same chain; null at the chain's end
  int32_t far_vertex;  // b, the larger vertex index; -1 marks an empty entry
  int32_t new_vertex;  // vertex added at the cut; -1 until SplitFaces adds it
  float t;             // fraction along the edge in world space, from vertex a
  Point3 position;     // world position of the cut
};

// Entries 0..V-1 head one chain per smaller vertex index; entries V and up are overflow, taken in
// order at `count`. Capacity V + 4 x F covers every edge of faces of at most four points.
struct EdgeCutTable {
  EdgeCut* entries;  // owned; null when the allocation failed
  int32_t count;     // entries in use: the next free overflow entry; starts at head_count

  // Allocates capacity entries; heads 0..head_count-1 are empty chains. Overflow entries are
  // initialised when taken. On allocation failure entries is null and the table must not be used.
  EdgeCutTable(int64_t capacity, int32_t head_count);
  ~EdgeCutTable();
  EdgeCutTable(const EdgeCutTable&) = delete;
  EdgeCutTable& operator=(const EdgeCutTable&) = delete;

  // The entry for the edge joining p and q (either order), or null when it is not recorded.
  // p and q must lie in 0..head_count-1.
  EdgeCut* Find(int32_t p, int32_t q) const;

  // Takes the entry for the new edge (a, b), a < b, not yet recorded: the head when its chain is
  // empty, else the next overflow entry linked at the chain's end. Sets far_vertex = b.
  EdgeCut* Take(int32_t a, int32_t b);

 private:
  int64_t capacity_;  // for asserts only
};
