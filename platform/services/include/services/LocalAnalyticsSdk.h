#pragma once
// A local stand-in for the analytics and push-messaging service. Like the real SDK it answers on
// a thread of its own: every dependency-check completion and every messaging event is delivered
// by one worker thread that the stand-in owns and joins when it is destroyed. Knobs let a test
// choose the dependency status, hold deliveries back (a slow network) and raise messaging events.
//
// Lifetime: destroy the stand-in before anything its callbacks reach (for the game: before the
// World). Callbacks still queued at destruction are dropped, as a real SDK shutting down would.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Analytics.h"

namespace platform {

class LocalAnalyticsSdk final : public engine::AnalyticsSdk {
 public:
  LocalAnalyticsSdk();
  ~LocalAnalyticsSdk() override;
  LocalAnalyticsSdk(const LocalAnalyticsSdk&) = delete;
  LocalAnalyticsSdk& operator=(const LocalAnalyticsSdk&) = delete;

  // ---- Knobs (thread-safe) ----
  /// The status every later dependency check reports (default Available).
  void SetDependencyStatus(engine::DependencyStatus status);
  engine::DependencyStatus dependencyStatus() const;
  /// While held, the worker delivers nothing and callbacks queue up; releasing delivers them in order.
  void HoldCallbacks(bool hold);

  // ---- The service ----
  void CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) override;
  /// The default app once a check has reported Available, else none.
  std::shared_ptr<engine::AnalyticsApp> DefaultInstance() override;
  void LogEvent(std::string_view name) override;
  void SubscribeTokenReceived(std::function<void(const std::string& token)> handler) override;
  void SubscribeMessageReceived(std::function<void(const engine::PushMessage& message)> handler) override;

  // ---- Test hooks ----
  /// Delivers a registration token to every token handler, on the worker thread.
  void RaiseTokenReceived(std::string token);
  /// Delivers a message to every message handler, on the worker thread.
  void RaiseMessageReceived(engine::PushMessage message);
  /// Blocks until every queued callback has been delivered; false when `timeout` passed first
  /// (always the case while callbacks are held with something queued).
  bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  /// Names given to LogEvent, oldest first.
  std::vector<std::string> loggedEvents() const;
  int dependencyChecks() const;
  /// The thread every callback runs on.
  std::thread::id workerThreadId() const { return worker_.get_id(); }

 private:
  void Post(std::function<void()> task);
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;   // the worker: a task arrived, the hold was released, or stop
  std::condition_variable idle_;   // WaitIdle: the queue drained
  std::deque<std::function<void()>> tasks_;
  bool busy_ = false;  // the worker is running a task outside the lock
  bool hold_ = false;
  bool stop_ = false;

  engine::DependencyStatus status_ = engine::DependencyStatus::Available;
  bool available_ = false;  // a check has reported Available
  std::shared_ptr<engine::AnalyticsApp> app_;
  std::vector<std::string> events_;
  int checks_ = 0;
  std::vector<std::function<void(const std::string&)>> tokenHandlers_;
  std::vector<std::function<void(const engine::PushMessage&)>> messageHandlers_;

  std::thread worker_;  // last: it starts once everything above exists
};

}  // namespace platform
