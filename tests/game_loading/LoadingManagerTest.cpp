// The loading scene's driver on the real loading screen and ad manager: the bar and percentage
// follow the load, the next scene waits at a full bar for an app-open ad or for the end of the
// wait, and the ad is shown once that scene has loaded, when the loading scene is already gone.

#include <gtest/gtest.h>

#include <cmath>

#include "LoadingWorld.h"
#include "game/scenes/LoadingFade.h"
#include "game/scenes/LoadingProgress.h"

namespace {

using engine::AdFormat;
using game::LoadingProgress;
using loadingtest::kStep;
using loadingtest::LoadingWorld;

TEST(LoadingProgressTest, PercentTextHasOneDecimal) {
  struct Case {
    float fraction;
    const char* text;
  };
  for (const Case& c : {Case{0.0f, "0.0%"}, Case{0.4567f, "45.7%"}, Case{0.9f, "90.0%"}, Case{0.95f, "95.0%"},
                        Case{1.0f, "100.0%"}}) {
    EXPECT_EQ(LoadingProgress::PercentText(c.fraction), c.text) << c.fraction;
  }
}

TEST(LoadingProgressTest, BarFollowsTheLoadThenFillsTheLastTenthInOneSecondOfHold) {
  LoadingProgress p;
  EXPECT_FLOAT_EQ(p.Step(0.45f, 0.5f), 0.45f);
  EXPECT_FLOAT_EQ(p.hold(), 0.0f) << "no hold before the load reaches 0.9";
  EXPECT_FLOAT_EQ(p.Step(0.9f, 0.25f), 0.925f);
  EXPECT_FALSE(p.full());
  EXPECT_FALSE(p.ShouldRelease(true)) << "an ad does not cut the bar short";
  EXPECT_FLOAT_EQ(p.Step(0.9f, 0.75f), 1.0f);
  EXPECT_TRUE(p.full());
  EXPECT_TRUE(p.ShouldRelease(true));
  EXPECT_FALSE(p.ShouldRelease(false)) << "without an ad the hold must pass 5 s";
  p.Step(0.9f, 4.0f);  // hold 5.0: not yet past it
  EXPECT_FALSE(p.ShouldRelease(false));
  p.Step(0.9f, 0.001f);
  EXPECT_TRUE(p.ShouldRelease(false));
}

TEST(LoadingProgressTest, BadNumbersNeitherMoveTheBarBackNorStallIt) {
  LoadingProgress p;
  EXPECT_FLOAT_EQ(p.Step(std::nanf(""), kStep), 0.0f);
  EXPECT_FLOAT_EQ(p.Step(-1.0f, kStep), 0.0f);
  p.Step(0.9f, std::nanf(""));
  p.Step(0.9f, -3.0f);
  EXPECT_FLOAT_EQ(p.hold(), 0.0f);
  p.Step(0.9f, 1.0f);
  EXPECT_TRUE(p.full());
}

TEST(LoadingFadeTest, AlphaRunsAtThreePerSecondAndClamps) {
  EXPECT_FLOAT_EQ(game::LoadingFade::AlphaAt(0.5f, true), 0.5f);
  EXPECT_FLOAT_EQ(game::LoadingFade::AlphaAt(0.5f, false), 0.5f);
  EXPECT_FLOAT_EQ(game::LoadingFade::AlphaAt(1.2f, true), 1.0f);
  EXPECT_FLOAT_EQ(game::LoadingFade::AlphaAt(1.2f, false), 0.0f);
  EXPECT_FLOAT_EQ(game::LoadingFade::AlphaAt(-0.1f, true), 0.0f);
}

class LoadingManagerTest : public ::testing::Test {
 protected:
  LoadingWorld lw;

  // Steps until the load has begun: the fade is over once the alpha is 1.
  void StepThroughFade() {
    ASSERT_TRUE(lw.StepUntil([&] { return lw.screen.group->alpha >= 1.0f; }, 200));
  }
  // Steps until the next scene is up; returns the unscaled time at which the bar first showed 90%.
  // That frame already counts one step of hold, so the hold ends one step less after it.
  double TimeAtNinety() {
    double ninety = -1;
    lw.StepUntil([&] {
      if (lw.active() != "Loading") return true;
      if (ninety < 0 && lw.screen.bar->value() >= 0.9f) ninety = lw.world->time.unscaledTime;
      return false;
    }, 2000);
    return ninety;
  }
};

TEST_F(LoadingManagerTest, FadesInOverAThirdOfASecondOfRealTimeAndWritesTheVersion) {
  lw.Boot();
  lw.world->application.version = "2.3.4";
  lw.world->time.timeScale = 0.0f;  // a paused game does not hold the loading screen back
  lw.Step();
  EXPECT_EQ(lw.screen.version->text, "Ver. 2.3.4");
  EXPECT_FLOAT_EQ(lw.screen.group->alpha, 0.0f) << "the fade's first step comes in the next frame";
  lw.Step();
  EXPECT_NEAR(lw.screen.group->alpha, 3 * kStep, 1e-5);
  lw.Step(19);
  EXPECT_NEAR(lw.screen.group->alpha, 1.0f, 1e-5);
}

TEST_F(LoadingManagerTest, BarAndPercentFollowTheLoadUpToNinety) {
  lw.Boot();
  lw.world->application.backgroundLoadFrames = 10;
  StepThroughFade();
  float last = -1;
  int rising = 0;
  while (lw.screen.bar->value() < 0.9f && lw.active() == "Loading") {
    const float bar = lw.screen.bar->value();
    EXPECT_EQ(lw.screen.percent->text, LoadingProgress::PercentText(bar));
    EXPECT_GE(bar, last);
    rising += bar > last;
    last = bar;
    lw.Step();
  }
  EXPECT_GE(rising, 9) << "the bar shows each step of a ten-frame load";
  EXPECT_EQ(lw.active(), "Loading");
  EXPECT_EQ(lw.screen.percent->text.substr(0, 2), "90");
}

TEST_F(LoadingManagerTest, WithAnAdReadyTheNextSceneComesUpWhenTheBarIsFullAndTheAdShowsThere) {
  lw.Boot();
  lw.world->application.backgroundLoadFrames = 1;  // the load reaches 0.9 at once
  const double ninety = TimeAtNinety();
  ASSERT_GE(ninety, 0);
  ASSERT_EQ(lw.arrivals.size(), 1u);
  EXPECT_EQ(lw.arrivals[0].scene, "Home");
  // One second of hold fills the bar from 90% to 100%; the ad was ready long before.
  EXPECT_NEAR(lw.arrivals[0].unscaledTime - ninety, 1.0, kStep + 1e-4);
  EXPECT_EQ(lw.arrivals[0].loadingObjectsLeft, 0) << "the loading scene is gone before the loaded notification";
  lw.Step();  // the network puts a shown ad on screen in its next frame
  EXPECT_TRUE(lw.Showing(AdFormat::AppOpen));
  EXPECT_EQ(lw.ads->stats().showsOpened, 1);
}

TEST_F(LoadingManagerTest, WithoutAnAdTheSceneComesUpWhenTheHoldPassesFiveSecondsAndNoAdShows) {
  lw.adSettings.fill(AdFormat::AppOpen) = 0.0f;
  engine::LogCapture log;
  lw.Boot();
  lw.world->application.backgroundLoadFrames = 1;
  const double ninety = TimeAtNinety();
  ASSERT_EQ(lw.arrivals.size(), 1u);
  EXPECT_NEAR(lw.arrivals[0].unscaledTime - ninety, 5.0, kStep + 1e-4);
  lw.Step(30);
  EXPECT_FALSE(lw.ads->showing().has_value());
  EXPECT_EQ(lw.ads->stats().showsRequested, 0);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "App open ad is not ready yet."));
}

TEST_F(LoadingManagerTest, AnAdThatLoadsDuringTheHoldReleasesTheSceneThenAndShows) {
  lw.adSettings.loadLatencySeconds = 3.0f;
  lw.Boot();
  lw.world->application.backgroundLoadFrames = 1;
  const double ninety = TimeAtNinety();
  ASSERT_EQ(lw.arrivals.size(), 1u);
  const double held = lw.arrivals[0].unscaledTime - ninety;
  EXPECT_GT(held, 1.5);
  EXPECT_LT(held, 4.5) << "released by the ad, not by the end of the wait";
  lw.Step();
  EXPECT_TRUE(lw.Showing(AdFormat::AppOpen));
}

TEST_F(LoadingManagerTest, AnAdThatLoadsAfterTheWaitIsNotShownLater) {
  lw.adSettings.loadLatencySeconds = 9.0f;
  lw.Boot();
  lw.world->application.backgroundLoadFrames = 1;
  TimeAtNinety();
  ASSERT_EQ(lw.active(), "Home");
  EXPECT_FALSE(lw.AppOpenReady());
  ASSERT_TRUE(lw.StepUntil([&] { return lw.AppOpenReady(); }, 600));
  lw.Step(30);
  EXPECT_FALSE(lw.ads->showing().has_value()) << "the one chance was the loaded notification of Home";
  // A later load shows nothing either: the handler went with its first notification.
  lw.world->LoadScene("Game");
  lw.Step(3);
  EXPECT_EQ(lw.active(), "Game");
  EXPECT_FALSE(lw.ads->showing().has_value());
}

TEST_F(LoadingManagerTest, TheAdHandlerNeedsNothingOfTheLoadingScene) {
  // A load where the loading scene's objects, the manager first of all, are gone by the time the
  // handler runs: the engine destroys them before the loaded notification. Here they are also
  // gone before the notification for another reason: the scene is replaced from outside.
  lw.Boot();
  lw.Step();  // the manager starts and arms the handler
  const engine::Ref<game::LoadingManager> manager(lw.screen.manager);
  ASSERT_TRUE(lw.StepUntil([&] { return lw.AppOpenReady(); }, 300));
  lw.world->LoadScene("Game");
  lw.Step();
  EXPECT_FALSE(manager) << "the manager died with its scene";
  ASSERT_EQ(lw.arrivals.size(), 1u);
  EXPECT_EQ(lw.arrivals[0].scene, "Game");
  EXPECT_EQ(lw.arrivals[0].loadingObjectsLeft, 0);
  lw.Step();
  EXPECT_TRUE(lw.Showing(AdFormat::AppOpen));
}

TEST_F(LoadingManagerTest, WithoutAnAdServiceOrAdManagerTheNextSceneStillComesUp) {
  for (const bool manager : {true, false}) {
    engine::LogCapture log;
    LoadingWorld w;
    w.withAdsManager = manager;
    w.Boot(false);
    w.world->application.backgroundLoadFrames = 1;
    ASSERT_TRUE(w.StepUntil([&] { return w.active() == "Home"; }, 600)) << manager;
    if (manager) {
      EXPECT_TRUE(log.Has(engine::LogLevel::Error, "App open ad is not ready yet."));
    } else {
      EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "LoadingManager: no AdsManager, Home opens without an app-open ad"));
    }
  }
}

TEST_F(LoadingManagerTest, TheLastSceneOfTheBuildOrderHasNothingToLoadAndSaysSo) {
  engine::LogCapture log;
  lw.Boot();
  lw.world->LoadSceneImmediately("Game");
  // A loading screen in the last scene: it fades in and stays.
  content::LoadingScreen late = content::CreateLoadingScreen(*lw.world);
  lw.Step(60);
  EXPECT_EQ(lw.active(), "Game");
  EXPECT_TRUE(log.Contains("LoadingManager: there is no scene after Game in the build order"));
  EXPECT_FLOAT_EQ(late.group->alpha, 1.0f);
}

}  // namespace
