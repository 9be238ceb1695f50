/*
 * Queued functions run one after another on a single thread, first in, first out. Callers append
 * under the mutex and signal; the loop takes one item under the lock and runs it unlocked, so
 * queued work can itself call Post.
 */
#include "view/host_thread.h"

#include <future>

HostThread::HostThread() : thread_([this] { Loop(); }) {}

HostThread::~HostThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

// Must not be called from queued work: it would wait for the very thread it is blocking.
void HostThread::Run(const std::function<void()>& work) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The references hold because Run stays in finished.get() until the work has ended.
    queue_.push_back([&work, &done] {
      try {
        work();
        done.set_value();
      } catch (...) {
        done.set_exception(std::current_exception());  // thrown again in the waiting caller
      }
    });
  }
  wake_.notify_one();
  finished.get();
}

void HostThread::Post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void HostThread::Loop() {
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue is empty here only when stopping_ is set, so earlier work is drained first.
      if (queue_.empty()) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    next();
  }
}
