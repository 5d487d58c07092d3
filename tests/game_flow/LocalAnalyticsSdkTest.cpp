/*
 * Exercises the local analytics SDK, which hands dependency checks, tokens and messages to
 * callbacks on its own worker thread and records logged events. The tests collect what arrives
 * under a mutex and call WaitIdle before looking at it. Holding callbacks keeps deliveries queued,
 * which makes their order and their fate at destruction observable.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/LocalAnalyticsSdk.h"

using engine::DependencyStatus;
using platform::LocalAnalyticsSdk;

TEST(LocalAnalyticsSdk, ACheckCompletesOnTheWorkerWithTheConfiguredStatus) {
  struct Case {
    DependencyStatus status;
    bool hasApp;
  };
  for (Case c : {Case{DependencyStatus::Available, true}, Case{DependencyStatus::UnavailableMissing, false},
                 Case{DependencyStatus::UnavailableUpdating, false}}) {
    // A new SDK for each status, so that no app is left over from an earlier check.
    LocalAnalyticsSdk sdk;
    sdk.SetDependencyStatus(c.status);
    std::mutex m;
    std::vector<DependencyStatus> got;
    std::thread::id thread;
    EXPECT_EQ(sdk.DefaultInstance(), nullptr) << "no app before a check";
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
      std::lock_guard<std::mutex> lock(m);
      got.push_back(s);
      thread = std::this_thread::get_id();
    });
    ASSERT_TRUE(sdk.WaitIdle());
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.status);
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(thread, sdk.workerThreadId());
    // The default instance appears only when the check reports Available; both unavailable results
    // leave it null.
    EXPECT_EQ(sdk.DefaultInstance() != nullptr, c.hasApp) << engine::DependencyStatusName(c.status);
  }
}

TEST(LocalAnalyticsSdk, HeldCallbacksWaitAndArriveInOrder) {
  LocalAnalyticsSdk sdk;
  sdk.HoldCallbacks(true);
  std::mutex m;
  std::vector<std::string> order;
  sdk.SubscribeTokenReceived([&](const std::string& token) {
    std::lock_guard<std::mutex> lock(m);
    order.push_back("token " + token);
  });
  sdk.SubscribeMessageReceived([&](const engine::PushMessage& message) {
    std::lock_guard<std::mutex> lock(m);
    order.push_back("message " + message.from + (message.notification ? " " + message.notification->title : ""));
  });
  // Subscribed last but requested first, so "check" heads the expected list: delivery follows the
  // order of requests, not of subscriptions.
  sdk.CheckAndFixDependenciesAsync([&](DependencyStatus) {
    std::lock_guard<std::mutex> lock(m);
    order.push_back("check");
  });
  sdk.RaiseTokenReceived("abc");
  sdk.RaiseMessageReceived({"campaign", std::make_shared<engine::PushNotification>(engine::PushNotification{"Hi", "Body"})});
  sdk.RaiseMessageReceived({"data", nullptr});
  // Held callbacks count as pending work, so the wait times out.
  EXPECT_FALSE(sdk.WaitIdle(std::chrono::milliseconds(50)));
  {
    std::lock_guard<std::mutex> lock(m);
    EXPECT_TRUE(order.empty());
  }
  sdk.HoldCallbacks(false);
  ASSERT_TRUE(sdk.WaitIdle());
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(order, (std::vector<std::string>{"check", "token abc", "message campaign Hi", "message data"}));
}

TEST(LocalAnalyticsSdk, DestructionDropsUndeliveredCallbacksAndJoins) {
  // Declared outside the block so that it outlives the SDK whose callbacks refer to it; atomic
  // because they would run on the worker.
  std::atomic<int> calls{0};
  {
    LocalAnalyticsSdk sdk;
    sdk.HoldCallbacks(true);
    for (int i = 0; i < 5; ++i) sdk.CheckAndFixDependenciesAsync([&](DependencyStatus) { ++calls; });
  }
  EXPECT_EQ(calls.load(), 0);
}

TEST(LocalAnalyticsSdk, EventsAreRecordedInOrder) {
  LocalAnalyticsSdk sdk;
  sdk.LogEvent("Analytics test");
  sdk.LogEvent("stage_complete");
  // Read without WaitIdle, since an event is already recorded when LogEvent returns.
  EXPECT_EQ(sdk.loggedEvents(), (std::vector<std::string>{"Analytics test", "stage_complete"}));
}
