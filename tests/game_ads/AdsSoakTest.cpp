// 10,000 ad requests against a network that fails half its loads and some of its shows at random,
// answers from a worker thread and lets the player leave some ads early: every reward earned is
// paid exactly once, and on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AdsWorld.h"
#include "engine/Random.h"

using engine::AdFormat;
using game::AdsManager;

namespace {

TEST(AdsSoak, TenThousandRequestsPayEveryEarnedRewardOnceOnTheMainThread) {
  // The manager logs every load, show and failure: count the lines instead of printing them.
  std::atomic<int> errors{0}, lines{0}, deadlockClears{0};
  engine::Log::Sink previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
    ++lines;
    if (level == engine::LogLevel::Error) ++errors;
    if (text == "Reward AD Deadlock Clear") ++deadlockClears;
  });

  adstest::AdsWorld game;
  game.adSettings.fillRate.fill(0.5f);
  game.adSettings.failOpenRate = 0.25f;
  game.adSettings.workerThread = true;
  game.adSettings.loadLatencySeconds = 0.05f;
  game.adSettings.expirySeconds = 20;
  game.adSettings.autoCloseFrames = 4;
  game.adSettings.rewardedCountdownSeconds = 5;  // longer than the auto-close: it stands for "watched to the end"
  game.adSettings.seed = 2024;
  game.Boot();

  engine::RandomStream player(99);
  int paid = 0, offMainThread = 0, requests = 0, rewardedRequests = 0, closedEarly = 0;
  auto pay = [&] {
    ++paid;
    if (std::this_thread::get_id() != game.mainThread) ++offMainThread;
  };
  game.manager().LoadRewardedInterstitialAd();
  for (int frame = 0; requests < 10000; ++frame) {
    game.world->RunFrames(1);
    // The worker's callbacks race the frames; only every fourth frame waits for them, so that a
    // busy machine that starves the worker does not leave the network thousands of frames behind
    // (a game runs at 60 frames a second, not as fast as the test can go).
    if (frame % 4 == 3) game.ads->WaitIdle();
    if (game.ads->showing()) {
      // Now and then the player leaves before the end, which earns nothing.
      if (player.Value() < 0.08f && game.ads->CloseShowingAd()) ++closedEarly;
      continue;
    }
    if (frame % 97 == 0 && !game.manager().HeldAd(AdFormat::RewardedInterstitial)) game.manager().LoadRewardedInterstitialAd();
    if (player.Value() > 0.04f) continue;  // about one request every 25 frames
    const float roll = player.Value();
    ++requests;
    if (roll < 0.70f) {
      ++rewardedRequests;
      AdsManager::AddMethodOnRewardAdComplete(pay);
      game.manager().ShowRewardedAd();
    } else if (roll < 0.90f) {
      game.manager().ShowInterstitialAd();
    } else {
      AdsManager::AddMethodOnRewardedInterstitialAdComplete(pay);
      game.manager().ShowRewardedInterstitialAd();
    }
  }
  // Let the last request open and end, and every reward on its way arrive: an ad opens in the
  // frame after its show request and closes itself four frames later.
  game.Step(10);
  for (int i = 0; i < 600 && game.ads->showing(); ++i) game.Step();
  game.Step(5);

  const platform::HouseAdNetwork::Stats stats = game.ads->stats();
  engine::Log::SetSink(std::move(previous));

  EXPECT_EQ(requests, 10000);
  EXPECT_EQ(paid, stats.rewardsEarned) << "every earned reward paid once, nothing else";
  EXPECT_EQ(offMainThread, 0);
  // The run exercised what it claims to.
  EXPECT_GT(stats.rewardsEarned, 600);
  EXPECT_GT(closedEarly, 100);
  EXPECT_GT(stats.loadsFailed, stats.loadsRequested / 3);
  EXPECT_GT(stats.showsFailed, 300);
  EXPECT_GT(deadlockClears.load(), 0);
  EXPECT_GT(rewardedRequests, 6000);
  EXPECT_GT(errors.load(), 0);
  EXPECT_GT(lines.load(), 10000);
}

}  // namespace
