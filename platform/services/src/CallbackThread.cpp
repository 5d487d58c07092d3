#include "services/CallbackThread.h"

#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten.h>

#include <set>
#endif

namespace platform {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A browser page without worker threads (they would need cross-origin isolation). The contract
// stays: callbacks run in the order posted, later, never inside Post; here they run on the main
// thread, each batch in an event-loop task of its own once the current one has returned, and the
// game hands them to its main-thread dispatcher exactly as it does a worker's. id() is no thread.
namespace {
std::set<const CallbackThread*>& Live() {
  static std::set<const CallbackThread*> live;
  return live;
}
}  // namespace

CallbackThread::CallbackThread() { Live().insert(this); }

CallbackThread::~CallbackThread() {
  stop_ = true;
  tasks_.clear();  // undelivered callbacks die with the service
  Live().erase(this);
}

void CallbackThread::Post(std::function<void()> task) {
  if (stop_ || !task) return;
  tasks_.push_back(std::move(task));
  if (busy_) return;  // a delivery is already scheduled or running and will take this one too
  busy_ = true;
  emscripten_async_call(
      [](void* self) {
        // The service may be gone by now, or gone and replaced at the same address (then this
        // delivers the newcomer's callbacks, which it would have scheduled anyway).
        if (Live().count(static_cast<const CallbackThread*>(self))) static_cast<CallbackThread*>(self)->Run();
      },
      this, 0);
}

// Nothing can be waited for on the page's only thread: the answer is whether it is idle now.
bool CallbackThread::WaitIdle(std::chrono::milliseconds) { return Idle(); }

bool CallbackThread::Idle() const { return tasks_.empty() && !busy_; }

void CallbackThread::Run() {
  while (!stop_ && !tasks_.empty()) {
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    task();
    if (!Live().count(this)) return;  // the callback destroyed the service
  }
  busy_ = false;
}

#else

CallbackThread::CallbackThread() : thread_([this] { Run(); }) {}

CallbackThread::~CallbackThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void CallbackThread::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || !task) return;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
}

bool CallbackThread::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return tasks_.empty() && !busy_; });
}

bool CallbackThread::Idle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.empty() && !busy_;
}

void CallbackThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
    if (stop_) break;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
    lock.unlock();
    task();  // outside the lock: a callback may post more work
    lock.lock();
    busy_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

#endif

}  // namespace platform
