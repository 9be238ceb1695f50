#include "mesh_files/work_threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int ThreadsToUse(int threads) { return threads > 0 ? threads : AvailableCores(); }

void RunInParallel(size_t count, int threads, const std::function<void(size_t)>& task) {
  const size_t workers = std::min(static_cast<size_t>(ThreadsToUse(threads)), count);
  if (workers <= 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) task(i);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(workers - 1);
  for (size_t w = 1; w < workers; ++w) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

bool MakeInOrder(size_t count, int threads,
                 const std::function<size_t(size_t index, std::vector<char>& buffer)>& make,
                 const std::function<bool(const char* data, size_t size)>& take) {
  const size_t workers = std::min(static_cast<size_t>(ThreadsToUse(threads)), count);
  if (workers <= 1) {
    std::vector<char> buffer;
    for (size_t i = 0; i < count; ++i) {
      const size_t size = make(i, buffer);
      if (!take(buffer.data(), size)) return false;
    }
    return true;
  }
  // Piece i is made in slot i % slots once piece i - slots has been taken: a piece or two ahead
  // of the threads, so that none waits for the taking, and no more.
  const size_t slots = workers + 2;
  std::vector<std::vector<char>> buffers(slots);
  std::vector<size_t> sizes(slots, 0);
  std::vector<size_t> made(slots, SIZE_MAX);  // the piece each slot holds, once made
  std::mutex mutex;
  // Apart, so that a piece made wakes the taker only and a piece taken one worker only.
  std::condition_variable piece_made, slot_free;
  size_t next = 0, taken = 0;
  bool stopped = false;
  auto work = [&] {
    for (;;) {
      size_t index;
      {
        std::unique_lock<std::mutex> lock(mutex);
        slot_free.wait(lock, [&] { return stopped || next >= count || next < taken + slots; });
        if (stopped || next >= count) return;
        index = next++;
      }
      const size_t size = make(index, buffers[index % slots]);
      bool awaited;
      {
        std::lock_guard<std::mutex> lock(mutex);
        sizes[index % slots] = size;
        made[index % slots] = index;
        awaited = index == taken;
      }
      if (awaited) piece_made.notify_one();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(workers);
  for (size_t w = 0; w < workers; ++w) helpers.emplace_back(work);
  bool ok = true;
  for (size_t i = 0; i < count && ok; ++i) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      piece_made.wait(lock, [&] { return made[i % slots] == i; });
    }
    ok = take(buffers[i % slots].data(), sizes[i % slots]);
    {
      std::lock_guard<std::mutex> lock(mutex);
      taken = i + 1;
      stopped = !ok;
    }
    // The last piece or a stop lets every waiting worker end.
    if (ok && i + 1 < count) {
      slot_free.notify_one();
    } else {
      slot_free.notify_all();
    }
  }
  for (std::thread& helper : helpers) helper.join();
  return ok;
}

void RunInParts(size_t count, int threads,
                const std::function<void(size_t index, size_t begin, size_t end)>& part) {
  RunInParallel(PartCount(count), threads, [&](size_t index) {
    const size_t begin = index * kItemsPerPart;
    part(index, begin, std::min(count, begin + kItemsPerPart));
  });
}
