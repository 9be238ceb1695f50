// Room in large arrays made resident from several threads before one thread writes there.
#pragma once

#include <stddef.h>

namespace obj_read {

// Makes [begin, end) resident from several threads, so that the one thread that then writes
// there does not stop at every page. (Huge pages are not asked for: where the kernel readies
// fresh ones as they are first touched, that costs more than the faults they save.)
void Populate(void* begin, void* end, int threads);

// vector grown to size, its new room made resident first by several threads.
template <typename Vector>
void GrowTo(Vector& vector, size_t size, int threads) {
  if (size <= vector.size()) return;
  vector.reserve(size);
  Populate(vector.data() + vector.size(), vector.data() + size, threads);
  vector.resize(size);
}

// The room for count more items past what vector holds made resident on several threads.
template <typename Vector>
void PopulateRoom(Vector& vector, size_t count, int threads) {
  if (vector.capacity() - vector.size() >= count) {
    Populate(vector.data() + vector.size(), vector.data() + vector.size() + count, threads);
  }
}

}  // namespace obj_read
