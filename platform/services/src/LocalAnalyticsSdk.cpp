#include "services/LocalAnalyticsSdk.h"

#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten.h>

#include <set>
#endif

namespace platform {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A browser page has no worker threads: callbacks are delivered the way services/CallbackThread
// does it there, in order, from later event-loop tasks on the main thread, never inside the call
// that queued them.
namespace {
std::set<const LocalAnalyticsSdk*>& Live() {
  static std::set<const LocalAnalyticsSdk*> live;
  return live;
}
}  // namespace

LocalAnalyticsSdk::LocalAnalyticsSdk() : app_(std::make_shared<engine::AnalyticsApp>(engine::AnalyticsApp{"[DEFAULT]"})) {
  Live().insert(this);
}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
  stop_ = true;
  tasks_.clear();
  Live().erase(this);
}

void LocalAnalyticsSdk::HoldCallbacks(bool hold) {
  hold_ = hold;
  if (!hold) Post(nullptr);  // delivers what waited
}

// An empty task only schedules a delivery.
void LocalAnalyticsSdk::Post(std::function<void()> task) {
  if (stop_) return;
  if (task) tasks_.push_back(std::move(task));
  if (busy_ || hold_ || tasks_.empty()) return;
  busy_ = true;
  emscripten_async_call(
      [](void* self) {
        if (Live().count(static_cast<const LocalAnalyticsSdk*>(self))) static_cast<LocalAnalyticsSdk*>(self)->Run();
      },
      this, 0);
}

void LocalAnalyticsSdk::Run() {
  while (!stop_ && !hold_ && !tasks_.empty()) {
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    task();  // may lock the service's mutex, so none is held here
    if (!Live().count(this)) return;
  }
  busy_ = false;
}

// Nothing can be waited for on the page's only thread: the answer is whether it is idle now.
bool LocalAnalyticsSdk::WaitIdle(std::chrono::milliseconds) { return tasks_.empty() && !busy_; }

#else

LocalAnalyticsSdk::LocalAnalyticsSdk()
    : app_(std::make_shared<engine::AnalyticsApp>(engine::AnalyticsApp{"[DEFAULT]"})), worker_([this] { Run(); }) {}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    tasks_.clear();  // undelivered callbacks die with the service
  }
  wake_.notify_all();
  worker_.join();
}

void LocalAnalyticsSdk::HoldCallbacks(bool hold) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = hold;
  }
  wake_.notify_all();
}

bool LocalAnalyticsSdk::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return tasks_.empty() && !busy_; });
}

void LocalAnalyticsSdk::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void LocalAnalyticsSdk::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (!hold_ && !tasks_.empty()); });
    if (stop_) break;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
    lock.unlock();
    task();  // outside the lock: a callback may call back into the service
    lock.lock();
    busy_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}
#endif

void LocalAnalyticsSdk::SetDependencyStatus(engine::DependencyStatus status) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
}

engine::DependencyStatus LocalAnalyticsSdk::dependencyStatus() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

void LocalAnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++checks_;
  }
  // The status is read when the check completes, as a real check reads the device state then.
  Post([this, done = std::move(done)] {
    engine::DependencyStatus status;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      status = status_;
      if (status == engine::DependencyStatus::Available) available_ = true;
    }
    if (done) done(status);
  });
}

std::shared_ptr<engine::AnalyticsApp> LocalAnalyticsSdk::DefaultInstance() {
  std::lock_guard<std::mutex> lock(mutex_);
  return available_ ? app_ : nullptr;
}

void LocalAnalyticsSdk::LogEvent(std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.emplace_back(name);
}

void LocalAnalyticsSdk::SubscribeTokenReceived(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (handler) tokenHandlers_.push_back(std::move(handler));
}

void LocalAnalyticsSdk::SubscribeMessageReceived(std::function<void(const engine::PushMessage&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (handler) messageHandlers_.push_back(std::move(handler));
}

void LocalAnalyticsSdk::RaiseTokenReceived(std::string token) {
  Post([this, token = std::move(token)] {
    std::vector<std::function<void(const std::string&)>> handlers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handlers = tokenHandlers_;
    }
    for (auto& h : handlers) h(token);
  });
}

void LocalAnalyticsSdk::RaiseMessageReceived(engine::PushMessage message) {
  Post([this, message = std::move(message)] {
    std::vector<std::function<void(const engine::PushMessage&)>> handlers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handlers = messageHandlers_;
    }
    for (auto& h : handlers) h(message);
  });
}

std::vector<std::string> LocalAnalyticsSdk::loggedEvents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

int LocalAnalyticsSdk::dependencyChecks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return checks_;
}

}  // namespace platform
