// EdgeCutTable: the edges of one object that one gesture cuts, keyed by their smaller vertex.
#pragma once

#include <stdint.h>

#include "frame/host_interface.h"

// new_vertex of a recorded edge that stays whole after all: the knife crosses it on a corner of
// one of its faces that the knife passes through (a face folded onto itself on screen). The entry
// keeps its place, so the edge is never recorded again, but it gets no vertex and splits no face.
constexpr int32_t kEdgeKeptWhole = -2;

// One recorded cut of the edge (a, b), a < b, stored in the chain headed by entry a.
struct EdgeCut {
  EdgeCut* next;       // next entry of the same chain; null at the chain's end
  int32_t far_vertex;  // b, the larger vertex index; -1 marks an empty entry
  int32_t new_vertex;  // vertex added at the cut; -1 until SplitFaces adds it; kEdgeKeptWhole
  float t;             // fraction along the edge in world space, from vertex a (not clamped)
  Point3 position;     // world position of the cut: (1 - t) * A + t * B

  bool kept_whole() const { return new_vertex == kEdgeKeptWhole; }
};

// Entries 0..V-1 head one chain per smaller vertex index; entries V and up are overflow, taken in
// order at `count`. Capacity V + 4 x F covers every edge of faces of at most four points, so
// recording a cut never allocates. One block per object and gesture; never shared.
//
// An entry is written only when it is taken: a bit per head says whether its chain holds
// anything, so a new table touches V / 8 bytes, not the V heads (on a dense mesh most chains
// stay empty, and each untouched page is a fault saved). Read entries through Occupied or Find;
// the fields of an entry that is not occupied mean nothing.
//
// The same block holds a second bit per vertex: the knife passes through that vertex (it lies on
// the knife in the view), so its edges stay whole and its corners split faces.
//
// Created with new (std::nothrow) and freed with delete by whoever owns it (see FindCrossedEdges).
struct EdgeCutTable {
  EdgeCut* entries;  // owned; null when the allocation failed
  int32_t count;     // entries in use: the next free overflow entry; starts at head_count

  // Allocates capacity entries and the head bits in one block with the non-throwing operator
  // new; every chain starts empty. When the block cannot be had (too large for the address
  // space, or refused) entries is null and the table must not be used beyond its destructor.
  // capacity must be >= head_count >= 0.
  EdgeCutTable(int64_t capacity, int32_t head_count);
  ~EdgeCutTable();
  EdgeCutTable(const EdgeCutTable&) = delete;
  EdgeCutTable& operator=(const EdgeCutTable&) = delete;

  // V: the vertex count the table was built for; only vertices 0..V-1 have a chain.
  int32_t head_count() const { return head_count_; }

  // Entry i (0..count-1) when it holds a recorded cut, else null. Overflow entries below count
  // are always occupied; a head is when its chain is not empty.
  EdgeCut* Occupied(int32_t i) const {
    if (i < head_count_) return HeadTaken(i) ? &entries[i] : nullptr;
    return i < count ? &entries[i] : nullptr;
  }

  // The first head at or after i (0 <= i <= head_count) whose chain holds a cut; head_count when
  // none does. Skips 32 empty chains a step.
  int32_t NextTakenHead(int32_t i) const;

  // True when some recorded edge has vertex a (0..head_count-1) as its smaller end.
  bool HasChain(int32_t a) const { return HeadTaken(a); }

  // The entry for the edge joining p and q (either order), or null when it is not recorded.
  // An edge whose smaller vertex lies outside 0..head_count-1 is never recorded: null. Walks only
  // the chain of the smaller vertex. Inline: it runs for every edge of every face, twice a cut.
  EdgeCut* Find(int32_t p, int32_t q) const {
    const int32_t a = p < q ? p : q;
    const int32_t b = p < q ? q : p;
    if (static_cast<uint32_t>(a) >= static_cast<uint32_t>(head_count_) || !HeadTaken(a)) {
      return nullptr;
    }
    for (EdgeCut* entry = &entries[a]; entry != nullptr; entry = entry->next) {
      if (entry->far_vertex == b) return entry;
    }
    return nullptr;
  }

  // Marks vertex v (0..head_count-1) as one the knife passes through.
  void MarkThrough(int32_t v) { through_bits_[v >> 5] |= 1u << (v & 31); }

  // True when vertex v is marked through; a vertex outside 0..head_count-1 never is.
  bool IsThrough(int32_t v) const {
    if (static_cast<uint32_t>(v) >= static_cast<uint32_t>(head_count_)) return false;
    return (through_bits_[v >> 5] >> (v & 31)) & 1u;
  }

  // Takes the entry for the new edge (a, b), 0 <= a < b, a < head_count, not yet recorded: the
  // head when its chain is empty, else the next overflow entry linked at the chain's end. Sets
  // far_vertex = b, new_vertex = -1, next = null. Null only if the overflow is used up, which
  // faces of at most four points, F of them, cannot do.
  EdgeCut* Take(int32_t a, int32_t b);

 private:
  bool HeadTaken(int32_t a) const { return (head_bits_[a >> 5] >> (a & 31)) & 1u; }

  int64_t capacity_;        // entries allocated; overflow bound
  int32_t head_count_;      // V
  uint32_t* head_bits_;     // V bits after the entries, in the same block: 1 when chain a is taken
  uint32_t* through_bits_;  // V bits after those: 1 when the knife passes through vertex v
};
