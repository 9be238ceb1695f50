// The host's one thread: every call into the plug-in and the document runs here, one at a time,
// whichever connection asked for it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class HostThread {
 public:
  HostThread();
  ~HostThread();  // finishes the queued work, then joins
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  // Runs work on the host thread and waits for it; what work throws is thrown here.
  void Run(const std::function<void()>& work);
  // Queues work to run after what is queued, without waiting. Work must not throw.
  void Post(std::function<void()> work);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};
