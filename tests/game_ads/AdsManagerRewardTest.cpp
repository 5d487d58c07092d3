// The reward contract: a reward is paid once, on the main thread, one frame after the earned
// event reached it, and only when the ad network reported it earned.
#include <gtest/gtest.h>

#include <ostream>

#include <thread>

#include "AdsWorld.h"

using engine::AdFormat;
using engine::LogCapture;
using engine::LogLevel;
using game::AdsManager;

namespace {

struct RewardCase {
  const char* name;
  bool worker;        // callbacks from the network's worker thread
  bool afterClose;    // the earned callback arrives after the closed event
  bool notEarned;     // the ad ends without the reward
  bool duplicate;     // the network delivers the earned callback twice
  bool closeEarly;    // the player leaves during the countdown
  int paid;
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardContract : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardContract, PaidOnceWhenEarnedOnTheMainThreadNeverOtherwise) {
  const RewardCase& c = GetParam();
  adstest::AdsWorld game;
  game.adSettings.workerThread = c.worker;
  game.adSettings.rewardAfterClose = c.afterClose;
  game.adSettings.notEarned = c.notEarned;
  game.adSettings.duplicateEarned = c.duplicate;
  game.Boot();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Rewarded); }));

  int paid = 0;
  std::thread::id paidOn;
  AdsManager::AddMethodOnRewardAdComplete([&] {
    ++paid;
    paidOn = std::this_thread::get_id();
  });
  game.manager().ShowRewardedAd();
  EXPECT_TRUE(game.manager().isRewardAdShowing);
  ASSERT_TRUE(game.StepUntil([&] { return game.Showing(AdFormat::Rewarded); }, 5));
  if (c.closeEarly) {
    game.Step(3);
    EXPECT_FALSE(game.ads->closeVisible()) << "the close button waits for the countdown";
    EXPECT_GT(game.ads->countdownRemaining(), 0.0f);
  } else {
    ASSERT_TRUE(game.StepUntil([&] { return game.ads->closeVisible(); }, 120));
  }
  game.ads->CloseShowingAd();
  game.Step(10);

  EXPECT_EQ(paid, c.paid);
  if (paid > 0) {
    EXPECT_EQ(paidOn, game.mainThread) << "rewards run on the main thread";
    EXPECT_TRUE(AdsManager::OnRewardAdComplete.empty()) << "a paid reward is used up";
  } else {
    EXPECT_EQ(AdsManager::OnRewardAdComplete.size(), 1u) << "an unpaid reward stays registered";
  }
  // The shown ad is replaced by a fresh load.
  EXPECT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Rewarded); }, 60));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardContract,
    ::testing::Values(RewardCase{"earned", false, false, false, false, false, 1},
                      RewardCase{"earned_on_worker_before_close", true, false, false, false, false, 1},
                      RewardCase{"earned_on_worker_after_close", true, true, false, false, false, 1},
                      RewardCase{"earned_after_close", false, true, false, false, false, 1},
                      RewardCase{"not_earned", false, false, true, false, false, 0},
                      RewardCase{"not_earned_on_worker", true, false, true, false, false, 0},
                      RewardCase{"closed_early_on_worker", true, false, false, false, true, 0},
                      RewardCase{"closed_early", false, false, false, false, true, 0},
                      RewardCase{"delivered_twice", false, false, false, true, false, 1},
                      RewardCase{"delivered_twice_on_worker_after_close", true, true, false, true, false, 1}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

TEST(RewardTiming, PaidOneFrameAfterTheEarnedEventReachedTheMainThread) {
  adstest::AdsWorld game;
  game.Boot();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Rewarded); }));
  int paidFrame = -1;
  AdsManager::AddMethodOnRewardAdComplete([&] { paidFrame = game.frame(); });
  game.manager().ShowRewardedAd();
  // Without a worker the network hands the earned event over at the start of the frame in which
  // the countdown ends; the dispatcher picks it up in that frame's update.
  int earnedFrame = -1;
  for (int i = 0; i < 200 && earnedFrame < 0; ++i) {
    game.Step();
    if (game.ads->stats().rewardsEarned == 1) earnedFrame = game.frame();
  }
  ASSERT_GT(earnedFrame, 0);
  EXPECT_EQ(paidFrame, -1) << "not in the frame the event arrived";
  game.Step();
  EXPECT_EQ(paidFrame, earnedFrame + 1);
}

TEST(RewardRegistration, AnAdClosedEarlyLeavesItsRewardUnpaidAndALaterRegistrationReplacesIt) {
  adstest::AdsWorld game;
  game.Boot();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Rewarded); }));
  int first = 0, second = 0;
  AdsManager::AddMethodOnRewardAdComplete([&] { ++first; });
  game.manager().ShowRewardedAd();
  game.Step(3);
  game.ads->CloseShowingAd();
  game.Step(5);
  EXPECT_EQ(first, 0);

  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Rewarded); }));
  AdsManager::AddMethodOnRewardAdComplete([&] { ++second; });
  game.manager().ShowRewardedAd();
  ASSERT_TRUE(game.StepUntil([&] { return game.ads->closeVisible(); }));
  game.ads->CloseShowingAd();
  game.Step(5);
  EXPECT_EQ(first, 0) << "the replaced reward is never paid";
  EXPECT_EQ(second, 1);
}

TEST(RewardRegistration, ARegistrationMadeWhileAnAdPlaysWaitsForItsOwnAd) {
  // The reward of an ad on screen is the one registered when it was shown; a button pressed
  // meanwhile (a reward for the next ad) is neither paid for this ad nor lost.
  adstest::AdsWorld game;
  game.adSettings.workerThread = true;
  game.adSettings.rewardAfterClose = true;
  game.Boot();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Rewarded); }));
  int watched = 0, next = 0;
  AdsManager::AddMethodOnRewardAdComplete([&] { ++watched; });
  game.manager().ShowRewardedAd();
  ASSERT_TRUE(game.StepUntil([&] { return game.ads->closeVisible(); }));
  AdsManager::AddMethodOnRewardAdComplete([&] { ++next; });
  game.ads->CloseShowingAd();
  game.Step(5);
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(next, 0);
  EXPECT_EQ(AdsManager::OnRewardAdComplete.size(), 1u);

  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Rewarded); }));
  game.manager().ShowRewardedAd();
  ASSERT_TRUE(game.StepUntil([&] { return game.ads->closeVisible(); }));
  game.ads->CloseShowingAd();
  game.Step(5);
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(next, 1);
}

TEST(RewardedInterstitial, PaysItsOwnRewardAndReloadsThroughItsReloadHandler) {
  LogCapture log;
  adstest::AdsWorld game;
  game.Boot();
  game.Step(2);
  game.manager().ShowRewardedInterstitialAd();  // nothing loaded: nothing at all happens
  EXPECT_FALSE(game.manager().isRewardedInterstitialAdShowing);
  EXPECT_EQ(game.manager().loadFailedPanel(), nullptr);

  game.manager().LoadRewardedInterstitialAd();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::RewardedInterstitial); }));
  int paid = 0, rewarded = 0;
  AdsManager::AddMethodOnRewardedInterstitialAdComplete([&] { ++paid; });
  AdsManager::AddMethodOnRewardAdComplete([&] { ++rewarded; });
  log.Clear();
  game.manager().ShowRewardedInterstitialAd();
  EXPECT_TRUE(game.manager().isRewardedInterstitialAdShowing);
  ASSERT_TRUE(game.StepUntil([&] { return game.ads->closeVisible(); }));
  game.ads->CloseShowingAd();
  game.Step(5);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(rewarded, 0) << "the rewarded ad's list is not touched";
  // Its own handler and its reload handler both write the line; only one reload starts.
  EXPECT_EQ(adstest::Count(log, "Rewarded interstitial ad full screen content closed."), 2);
  EXPECT_EQ(adstest::Count(log, "Loading the rewarded interstitial ad."), 1);
  EXPECT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::RewardedInterstitial); }));
}

TEST(LoadFailedPanel, ShownForTwoSecondsOnceAndGrantsNothing) {
  adstest::AdsWorld game;
  game.adSettings.fill(AdFormat::Rewarded) = 0;
  game.Boot();
  game.Step(30);
  int paid = 0;
  AdsManager::AddMethodOnRewardAdComplete([&] { ++paid; });
  game.manager().ShowRewardedAd();
  engine::GameObject* panel = game.manager().loadFailedPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(panel->scene(), &game.world->GetActiveScene()) << "a root of the current scene";

  game.Step(60);  // one second in, a second press shows no second panel
  game.manager().ShowRewardedAd();
  EXPECT_EQ(game.manager().loadFailedPanel(), panel);
  std::vector<engine::GameObject*> roots;
  game.world->VisitSceneObjects(true, [&](engine::GameObject& o) {
    if (o.name == panel->name && !o.transform().parent()) roots.push_back(&o);
    return true;
  });
  EXPECT_EQ(roots.size(), 1u);
  game.Step(62);
  EXPECT_FALSE(panel->activeSelf()) << "gone two seconds after it showed";
  EXPECT_EQ(paid, 0);

  // The panel belongs to its scene; after a reload the next press makes a new one.
  game.world->LoadScene("Game");
  game.Step(2);
  EXPECT_EQ(game.manager().loadFailedPanel(), nullptr);
  game.manager().ShowRewardedAd();
  ASSERT_NE(game.manager().loadFailedPanel(), nullptr);
  EXPECT_TRUE(game.manager().loadFailedPanel()->activeSelf());
}

TEST(LoadFailedPanel, AMissingTemplateIsLoggedAndNothingElseHappens) {
  LogCapture log;
  adstest::AdsWorld game;
  game.adSettings.fill(AdFormat::Rewarded) = 0;
  game.Boot();
  game.world->resources.ForgetTemplates();
  game.Step(10);
  game.manager().ShowRewardedAd();
  EXPECT_EQ(game.manager().loadFailedPanel(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "AdsManager: the AD_LoadFailed panel template is missing, no notice shown"));
}

}  // namespace
