// Work spread over threads: indices run in any order, or pieces made in parallel and taken in
// order.
#pragma once

#include <stddef.h>

#include <functional>
#include <vector>

// The cores this process may run on (its CPU affinity), at least 1.
int AvailableCores();

// threads when positive, else AvailableCores().
int ThreadsToUse(int threads);

// Runs task(0) .. task(count - 1), each once, on up to threads threads (the calling one among
// them); returns when every one has run.
void RunInParallel(size_t count, int threads, const std::function<void(size_t)>& task);

// Items a thread takes at once where a whole-mesh pass is cut into parts.
constexpr size_t kItemsPerPart = size_t{1} << 16;

// The parts of kItemsPerPart items that cover 0 .. count - 1, the last one shorter.
constexpr size_t PartCount(size_t count) { return (count + kItemsPerPart - 1) / kItemsPerPart; }

// Runs part(index, begin, end) for each of those parts once, on up to threads threads.
void RunInParts(size_t count, int threads,
                const std::function<void(size_t index, size_t begin, size_t end)>& part);

// Makes pieces 0 .. count - 1 on up to threads threads and hands each to take on the calling
// thread, in order, as soon as it and every one before it are made, while later ones are being
// made. A few pieces per thread exist at once, in buffers that are reused: make writes its piece
// at the start of the buffer it gets, grows the buffer as it needs, and returns the piece's size.
// When take returns false no further piece is taken (those being made are finished) and the
// result is false.
bool MakeInOrder(size_t count, int threads,
                 const std::function<size_t(size_t index, std::vector<char>& buffer)>& make,
                 const std::function<bool(const char* data, size_t size)>& take);
