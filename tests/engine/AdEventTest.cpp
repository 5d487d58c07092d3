// The ads service's event lists and text forms: raising walks the handlers in place, so the list
// must stay sound when handlers subscribe more handlers or other threads subscribe meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/Ads.h"

namespace {

TEST(AdEventTest, HandlersSubscribedDuringARaiseRunFromTheNextRaiseOn) {
  engine::AdEvent<int> event;
  std::vector<std::string> calls;
  event.Subscribe([&](int n) {
    calls.push_back("first " + std::to_string(n));
    // Enough new handlers that the list must grow under the raise walking it.
    if (n == 1)
      for (int i = 0; i < 5; ++i) event.Subscribe([&calls, i](int m) { calls.push_back("late" + std::to_string(i) + " " + std::to_string(m)); });
  });
  event.Subscribe([&](int n) { calls.push_back("second " + std::to_string(n)); });
  event.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
  calls.clear();
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "second 2", "late0 2", "late1 2", "late2 2", "late3 2", "late4 2"}));
  EXPECT_EQ(event.handlerCount(), 7u);
}

TEST(AdEventTest, RaisesOnOtherThreadsSeeEveryHandlerWholeWhileTheListGrows) {
  engine::AdEvent<> event;
  constexpr int kHandlers = 200;
  std::vector<std::atomic<int>> calls(kHandlers);
  std::atomic<bool> stop{false};
  std::vector<std::thread> raisers;
  for (int t = 0; t < 3; ++t)
    raisers.emplace_back([&] {
      while (!stop) event.Raise();
    });
  for (int i = 0; i < kHandlers; ++i) event.Subscribe([&calls, i] { ++calls[i]; });
  stop = true;
  for (auto& t : raisers) t.join();
  for (auto& c : calls) c = 0;
  event.Raise();
  for (int i = 0; i < kHandlers; ++i) EXPECT_EQ(calls[i].load(), 1) << i;
}

TEST(AdEventTest, RaisingWithoutHandlersDoesNothing) {
  engine::AdEvent<const engine::AdError&> event;
  event.Raise(engine::AdError{3, "house.ads", "No fill."});
  event.Reserve(4);
  event.Raise(engine::AdError{3, "house.ads", "No fill."});
  EXPECT_EQ(event.handlerCount(), 0u);
}

// The written text of an error is ToString's, whole when it fits and cut (with its full length
// reported) when it does not.
TEST(AdEventTest, AnErrorsWrittenTextIsItsToString) {
  for (const engine::AdError& error : {engine::AdError{3, "house.ads", "No fill."}, engine::AdError{-17, "", ""},
                                       engine::AdError{2147483647, std::string(300, 'd'), "m"}}) {
    const std::string text = error.ToString();
    std::string out(text.size() + 4, '#');
    ASSERT_EQ(error.Write(out.data(), out.size()), text.size());
    EXPECT_EQ(out.substr(0, text.size()), text);
    EXPECT_EQ(out.substr(text.size()), "####") << "nothing written past the text";
    char shortOut[7];
    EXPECT_EQ(error.Write(shortOut, sizeof shortOut), text.size());
    EXPECT_EQ(std::string(shortOut, sizeof shortOut), text.substr(0, sizeof shortOut));
  }
}

}  // namespace
