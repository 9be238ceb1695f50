/*
 * Builds, fills and scans the chains of cut edges. The constructor clears only the bit arrays, so
 * an entry is raw memory until Take writes it, and the head bit that Take sets is what lookups and
 * NextTakenHead go by. Entries are never moved or given back, so pointers to them hold until the
 * table is destroyed.
 */
#include "cut/edge_cut_table.h"

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <new>

EdgeCutTable::EdgeCutTable(int64_t capacity, int32_t head_count)
    : entries(nullptr),
      count(head_count),
      capacity_(0),
      head_count_(0),
      head_bits_(nullptr),
      through_bits_(nullptr) {
  // An early return leaves head_count_ at 0, so Find and IsThrough answer before they reach the
  // null bit arrays.
  if (head_count < 0 || capacity < head_count) return;
  // In a 32-bit process V + 4F entries can exceed the address space: refuse before asking.
  const uint64_t bit_words = (static_cast<uint64_t>(head_count) + 31u) / 32u;
  // Two bit arrays: taken heads, then through vertices.
  const uint64_t limit = static_cast<uint64_t>(PTRDIFF_MAX) - 2u * bit_words * sizeof(uint32_t);
  if (static_cast<uint64_t>(capacity) > limit / sizeof(EdgeCut)) return;
  const size_t entry_bytes = static_cast<size_t>(capacity) * sizeof(EdgeCut);
  const size_t bit_bytes = 2u * static_cast<size_t>(bit_words) * sizeof(uint32_t);
  void* block = ::operator new(entry_bytes + bit_bytes, std::nothrow);
  if (block == nullptr) return;

  entries = static_cast<EdgeCut*>(block);
  head_bits_ = reinterpret_cast<uint32_t*>(static_cast<char*>(block) + entry_bytes);
  through_bits_ = head_bits_ + bit_words;
  memset(head_bits_, 0, bit_bytes);
  capacity_ = capacity;
  head_count_ = head_count;
}

EdgeCutTable::~EdgeCutTable() { ::operator delete(entries); }

int32_t EdgeCutTable::NextTakenHead(int32_t i) const {
  assert(i >= 0 && i <= head_count_ && "NextTakenHead: start past the heads");
  const int32_t word_count = (head_count_ >> 5) + ((head_count_ & 31) != 0 ? 1 : 0);
  int32_t word = i >> 5;
  // With 64 heads, a start of 64 is word 2, which already belongs to the through bits.
  if (word >= word_count) return head_count_;
  // Bits past head_count are never set, so the last word needs no mask.
  uint32_t bits = head_bits_[word] & (~0u << (i & 31));
  while (bits == 0) {
    if (++word == word_count) return head_count_;
    bits = head_bits_[word];
  }
  // With 40 heads and only bit 35 set, a start of 3 skips word 0 and returns 32 + 3.
  return word * 32 + __builtin_ctz(bits);
}

EdgeCut* EdgeCutTable::Take(int32_t a, int32_t b) {
  assert(a >= 0 && a < b && a < head_count_ && "Take: edge must be (smaller, larger) in range");
  assert(Find(a, b) == nullptr && "Take: edge already recorded");
  EdgeCut* entry = &entries[a];
  if (!HeadTaken(a)) {
    head_bits_[a >> 5] |= 1u << (a & 31);
  } else {
    while (entry->next != nullptr) entry = entry->next;
    assert(count < capacity_ && "Take: overflow used up; a face of more than four points?");
    // Returning before the link is made leaves the chain and count as they were.
    if (count >= capacity_) return nullptr;
    EdgeCut* taken = &entries[count];
    ++count;
    entry->next = taken;
    entry = taken;
  }
  new (entry) EdgeCut{nullptr, b, -1, 0.0f, {0.0f, 0.0f, 0.0f}};
  return entry;
}
