// The 30-second interstitial timer, and pause/resume with the showing markers and the app-open ad.
#include <gtest/gtest.h>

#include "AdsWorld.h"

using engine::AdFormat;
using engine::LogCapture;
using engine::LogLevel;
using game::AdsManager;

namespace {

// Quarter-second frames add up exactly in a float, so the 30-second edge is exact.
struct TimerTest : ::testing::Test {
  adstest::AdsWorld game;
  // Boot copies the step into the new world's clock, so it has to be set before Boot; changing it
  // later leaves the running world as it was.
  void SetUp() override { game.step = 0.25f; }
};

// Boot runs no frames, so the timer starts at zero: 119 frames of 0.25 s give 29.75 s and the
// 120th gives 30. Ten more frames would read 32.5 if the timer went on counting.
TEST_F(TimerTest, FlagRisesAtThirtySecondsOfScaledTimeAndTheTimerStops) {
  game.Boot();
  game.Step(119);
  EXPECT_FLOAT_EQ(game.manager().ElapsedTime(), 29.75f);
  EXPECT_FALSE(game.manager().FlagInterstitial());
  game.Step();
  EXPECT_FLOAT_EQ(game.manager().ElapsedTime(), 30.0f);
  EXPECT_TRUE(game.manager().FlagInterstitial());
  game.Step(10);
  EXPECT_FLOAT_EQ(game.manager().ElapsedTime(), 30.0f) << "the timer stops once the flag is up";
}

// Forty frames reach 10 s. The 200 frozen frames would add 50 s and pass the 30-second edge if the
// timer used unscaled time.
TEST_F(TimerTest, StandsStillWhileTimeIsFrozen) {
  game.Boot();
  game.Step(40);
  game.world->time.timeScale = 0;
  game.Step(200);
  EXPECT_FLOAT_EQ(game.manager().ElapsedTime(), 10.0f);
  EXPECT_FALSE(game.manager().FlagInterstitial());
}

// A fill rate of 0 means no rewarded ad ever loads, so the reset comes from the request itself.
// 125 frames are 31.25 s, five frames past the edge.
TEST_F(TimerTest, ARewardedRequestResetsItEvenWithoutAnAd) {
  game.adSettings.fill(AdFormat::Rewarded) = 0;
  game.Boot();
  game.Step(125);
  ASSERT_TRUE(game.manager().FlagInterstitial());
  game.manager().ShowRewardedAd();
  EXPECT_FALSE(game.manager().FlagInterstitial());
  EXPECT_EQ(game.manager().ElapsedTime(), 0.0f);
  EXPECT_TRUE(game.manager().loadFailedPanel()->activeSelf());
  game.Step(125);
  ASSERT_TRUE(game.manager().FlagInterstitial());
  game.manager().ShowRewardedInterstitialAd();  // nothing loaded, still a reset
  EXPECT_FALSE(game.manager().FlagInterstitial());
}

TEST_F(TimerTest, GatesOnlyTheCallersThatConsultIt) {
  game.Boot();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial); }));
  game.Step(40);  // 10 s in
  LogCapture log;
  // A caller that wants the spacing asks first, and shows nothing yet.
  auto spaced = [&] {
    if (game.manager().FlagInterstitial()) game.manager().ShowInterstitialAd();
  };
  spaced();
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 0);
  // A direct request shows the loaded interstitial whatever the timer says, and restarts it.
  game.manager().ShowInterstitialAd();
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 1);
  EXPECT_EQ(game.manager().ElapsedTime(), 0.0f);
  EXPECT_TRUE(game.manager().isInterstitialAdShowing);
  // The ad opens only some frames after the request, so closing it has to wait until it is on
  // screen.
  ASSERT_TRUE(game.StepUntil([&] { return game.Showing(AdFormat::Interstitial); }, 3));
  game.ads->CloseShowingAd();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial); }));
  // The direct request put the timer back to 0; 125 more frames, 31.25 s, raise the flag again, so
  // the same gated call now shows the ad.
  game.Step(125);
  spaced();
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 2);
}

struct ResumeTest : ::testing::Test {
  adstest::AdsWorld game;
  // Boot calls configure while it builds the "Loading" scene, so it must be set first. Waiting for
  // both formats means a missing app-open ad in a test comes from the resume rules, not from a
  // load still under way.
  void BootWithResumeAds(bool newStart) {
    game.configure = [newStart](AdsManager& m) { m.isNewStart = newStart; };
    game.Boot();
    ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::AppOpen) && game.Ready(AdFormat::Rewarded); }));
  }
  // A full trip to the background and back; the two frames give an app-open ad requested on return
  // time to open.
  void Resume() {
    game.world->SendApplicationPause(true);
    game.world->SendApplicationPause(false);
    game.Step(2);
  }
};

TEST_F(ResumeTest, AfterARewardedAdNoAppOpenAdTheNextResumeShowsOne) {
  BootWithResumeAds(false);
  LogCapture log;
  game.manager().ShowRewardedAd();
  ASSERT_TRUE(game.StepUntil([&] { return game.ads->closeVisible(); }));
  EXPECT_EQ(adstest::Count(log, "____________BackGround____________"), 1) << "the ad sent the app to the background";
  game.ads->CloseShowingAd();  // the network brings the app back
  game.Step(2);
  EXPECT_FALSE(game.manager().isRewardAdShowing) << "the marker is consumed";
  EXPECT_EQ(adstest::Count(log, "____________ForeGround____________"), 0);
  EXPECT_EQ(adstest::Count(log, "Showing app open ad."), 0);
  EXPECT_EQ(game.ads->showing(), std::nullopt);

  Resume();
  EXPECT_EQ(adstest::Count(log, "____________ForeGround____________"), 1);
  EXPECT_EQ(adstest::Count(log, "Showing app open ad."), 1);
  EXPECT_TRUE(game.Showing(AdFormat::AppOpen));
}

TEST_F(ResumeTest, WhileNewStartIsSetNoResumeShowsAnAppOpenAd) {
  BootWithResumeAds(true);
  LogCapture log;
  // Repeated resumes show that this flag is not used up by the first one, unlike the showing
  // markers.
  for (int i = 0; i < 3; ++i) Resume();
  EXPECT_EQ(adstest::Count(log, "____________BackGround____________"), 3);
  EXPECT_EQ(adstest::Count(log, "____________ForeGround____________"), 0);
  EXPECT_EQ(game.ads->showing(), std::nullopt);
}

TEST_F(ResumeTest, EveryShowingMarkerSkipsOneAppOpenAd) {
  BootWithResumeAds(false);
  bool AdsManager::*markers[] = {&AdsManager::isRewardedInterstitialAdShowing, &AdsManager::isRewardAdShowing,
                                 &AdsManager::isInterstitialAdShowing, &AdsManager::isGDPRShowing};
  // Each pass sets one marker by hand, with no ad played, and has its own LogCapture so its count
  // starts at zero. A marker left over from an earlier pass would hide whether the next one works
  // alone.
  for (bool AdsManager::*marker : markers) {
    LogCapture log;
    AdsManager& m = game.manager();
    m.*marker = true;
    Resume();
    EXPECT_EQ(adstest::Count(log, "____________ForeGround____________"), 0);
    EXPECT_FALSE(m.isRewardedInterstitialAdShowing || m.isRewardAdShowing || m.isInterstitialAdShowing || m.isGDPRShowing)
        << "all four are cleared together";
  }
  LogCapture log;
  Resume();
  EXPECT_EQ(adstest::Count(log, "Showing app open ad."), 1);
  ASSERT_TRUE(game.StepUntil([&] { return game.Showing(AdFormat::AppOpen); }, 3));
  game.ads->CloseShowingAd();
  // Two frames are about 0.03 s, well short of the 0.1 s load, so the next app-open ad cannot be
  // ready yet.
  game.Step(2);
  // App-open ads set no marker: coming back from one asks for the next, which is still loading.
  EXPECT_TRUE(log.Has(LogLevel::Error, "App open ad is not ready yet."));
}

}  // namespace
