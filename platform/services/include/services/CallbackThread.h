#pragma once
// One worker thread that runs posted callbacks in order, the way an SDK delivers its answers on a
// thread of its own. The stand-ins use it when asked to answer off the main thread.
//
// Lifetime: destroy it before anything its callbacks reach. Callbacks still queued at destruction
// are dropped; one already running finishes first.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class CallbackThread {
 public:
  CallbackThread();
  ~CallbackThread();
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  /// Queues `task` to run on the worker; ignored once stopping.
  void Post(std::function<void()> task);
  /// Blocks until nothing is queued or running; false when `timeout` passed first.
  bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  /// True while nothing is queued or running.
  bool Idle() const;
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace platform
