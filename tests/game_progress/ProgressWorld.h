#pragma once
// The real game for the progression tests: the "Loading" and "Game" scenes from content/ on a
// headless world, the ad manager on the house-ad network stand-in (quick loads, half-second
// rewarded ads), progress in an in-memory store so a test can restart or boot again on the same
// save. Taps go through the UI's event system at the widget's place on a 1080×1920 screen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "content/ads/ServiceObjects.h"
#include "content/scenes/GameScene.h"
#include "common/PhoneWorld.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/Chibi.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/stage/BeatTrackManager.h"
#include "save/MemorySaveStore.h"
#include "services/HouseAdNetwork.h"

namespace progresstest {

inline constexpr float kStep = 1.0f / 64.0f;

using testworld::BuildAssets;

class ProgressWorld : public ::testing::Test {
 protected:
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  // After the world: members die in reverse, so the network goes first.
  std::unique_ptr<platform::HouseAdNetwork> ads;
  platform::AdsStandInSettings adSettings = [] {
    platform::AdsStandInSettings s;
    s.loadLatencySeconds = 0.1f;
    s.rewardedCountdownSeconds = 0.5f;
    return s;
  }();
  bool withAds = true;

  ProgressWorld() { ResetRewards(); }
  ~ProgressWorld() override {
    ads.reset();
    world.reset();
    ResetRewards();
    game::Chibi::finishWallHitCount = 0;  // a static of the game: no test leaks hits into the next
  }
  static void ResetRewards() {
    game::AdsManager::OnRewardAdComplete.Clear();
    game::AdsManager::OnRewardedInterstitialAdComplete.Clear();
  }

  void SaveInt(const char* key, int32_t value) { store.Save(key, engine::SaveValue(value), store.DefaultFile()); }
  void SaveFloat(const char* key, float value) { store.Save(key, engine::SaveValue(value), store.DefaultFile()); }
  void SaveFlag(const std::string& key) { store.Save(key, engine::SaveValue(true), store.DefaultFile()); }
  bool Saved(const std::string& key) { return store.KeyExists(key, store.DefaultFile()); }
  int32_t SavedInt(const char* key) { return store.LoadOr(key, int32_t{-1}); }
  float SavedFloat(const char* key) { return store.LoadOr(key, -1.0f); }

  /// A fresh world on the same store: "Loading" with the ad manager, then "Game", one frame run.
  engine::World& Boot() {
    ads.reset();
    world.reset();
    world = testworld::NewPhoneWorld(store, kStep);
    engine::World& w = *world;
    engine::Random::InitState(7);
    if (withAds) {
      ads = std::make_unique<platform::HouseAdNetwork>(w, adSettings);
      w.ads = ads.get();
    }
    content::RegisterGameScenes(w);
    w.LoadSceneImmediately(content::kLoadingSceneName);
    if (withAds) content::CreateAdsManager(w);
    w.LoadSceneImmediately(content::kGameSceneName);
    Frames(1);
    return w;
  }

  game::GameManager& game() const { return *game::GameManager::Instance(*world); }
  game::ChibiManager& crowd() const { return *game::ChibiManager::Instance(*world); }
  game::UIManager& ui() const { return *game::UIManager::Instance(*world); }
  game::AdsManager& adsManager() const { return *game::AdsManager::Instance(); }
  int count() const { return crowd().ChibiCount.Value(); }

  void Frames(int n) { world->RunFrames(n); }
  void Seconds(float s) { world->RunFrames(static_cast<int>(std::lround(s / kStep))); }
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  /// A finger down and up on the middle of `button`, through the event system. False when the
  /// button is not on screen or something else is on top of it.
  bool Tap(const engine::ui::Button* button) {
    return testworld::TapButton(*world, button, [this] { Frames(1); });
  }
  bool Tap(const engine::Ref<engine::ui::Button>& button) { return Tap(button.get()); }

  /// Waits for a rewarded ad to be loaded (the network answers after 0.1 s).
  bool RewardedReady() {
    return FramesUntil([&] {
      auto ad = adsManager().HeldAd(engine::AdFormat::Rewarded);
      return ad && ad->CanShowAd();
    });
  }
  /// The rewarded ad on screen is watched to its end (or left early) and closed.
  void FinishAd(bool watchToTheEnd) {
    ASSERT_TRUE(FramesUntil([&] { return ads->showing() == engine::AdFormat::Rewarded; }, 10)) << "no rewarded ad on screen";
    if (watchToTheEnd) {
      ASSERT_TRUE(FramesUntil([&] { return ads->closeVisible(); }, 200));
    } else {
      Frames(3);
    }
    ads->CloseShowingAd();
    Frames(3);
  }

  /// The stage builder has laid the road out (the track pool fills itself over some frames).
  bool StageLaidOut() {
    return FramesUntil([&] {
      const auto* builder = world->FindObjectOfType<game::BeatTrackManager>(true);
      return builder && builder->hasSpawned();
    }, 20000);
  }
  /// `units` land on the card after the finish line: the card's grade chain starts.
  void LandOnCard(int units) {
    crowd().CreateChibi(units);
    Frames(1);
    game().GameStart();
    game().Finish = true;
    crowd().CardAnimation();
  }
  /// The restart the panels ask for has happened: the new scene is loaded and has run a frame.
  void AfterRestart() { Frames(2); }
};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace progresstest
