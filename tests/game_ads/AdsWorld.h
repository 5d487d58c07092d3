#pragma once
// A small world for the ad tests: a persistent AdsManager made in a "Loading" scene, then an
// empty "Game" scene, on the house-ad network stand-in. Fixed step; the network answers quickly
// (0.1 s loads, half-second rewarded countdowns) unless a test asks otherwise.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "content/templates/AdTemplates.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "save/MemorySaveStore.h"
#include "services/HouseAdNetwork.h"

namespace adstest {

inline const char* BuildAssets() {
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) return assets;
  return CROWDRUN_TEST_BUILD_ASSETS;
}

/// How many captured lines equal `text` exactly.
inline int Count(const engine::LogCapture& log, std::string_view text) {
  int n = 0;
  for (const engine::LogLine& l : log.lines()) n += l.text == text;
  return n;
}

inline platform::AdsStandInSettings QuickAds() {
  platform::AdsStandInSettings s;
  s.loadLatencySeconds = 0.1f;
  s.rewardedCountdownSeconds = 0.5f;
  return s;
}

struct AdsWorld {
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  // After the world: members die in reverse, so the network (and its worker) goes first.
  std::unique_ptr<platform::HouseAdNetwork> ads;
  platform::AdsStandInSettings adSettings = QuickAds();
  float step = 1.0f / 60.0f;
  /// Settings of the manager before it wakes.
  std::function<void(game::AdsManager&)> configure;
  /// Runs inside the "Game" builder.
  std::function<void(engine::World&)> extraGame;
  const std::thread::id mainThread = std::this_thread::get_id();

  AdsWorld() { ResetRewards(); }
  ~AdsWorld() {
    Shutdown();
    ResetRewards();
  }
  static void ResetRewards() {
    game::AdsManager::OnRewardAdComplete.Clear();
    game::AdsManager::OnRewardedInterstitialAdComplete.Clear();
  }
  void Shutdown() {
    ads.reset();
    world.reset();
  }

  engine::World& Boot() {
    Shutdown();
    world = std::make_unique<engine::World>();
    world->time.fixedStep = step;
    world->saveStore = &store;
    world->resources.SetRoot(BuildAssets());
    ads = std::make_unique<platform::HouseAdNetwork>(*world, adSettings);
    world->ads = ads.get();
    content::RegisterAdLoadFailedTemplate(*world);
    world->RegisterScene("Loading", [this](engine::World& w, engine::Scene&) {
      auto& m = w.CreateGameObject("AdsManager").AddComponent<game::AdsManager>();
      m.isTestAD = true;
      m.retryJitter = [] { return 0.5; };
      if (configure) configure(m);
    });
    world->RegisterScene("Game", [this](engine::World& w, engine::Scene&) {
      if (extraGame) extraGame(w);
    });
    world->LoadSceneImmediately("Loading");
    world->LoadSceneImmediately("Game");
    return *world;
  }

  game::AdsManager& manager() const { return *game::AdsManager::Instance(); }

  /// One frame, then every callback handed to the network's worker has run.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world->RunFrames(1);
      ads->WaitIdle();
    }
  }
  /// Steps until `done` holds (checked after every frame); false after `maxFrames`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  bool Ready(engine::AdFormat format) const {
    auto ad = manager().HeldAd(format);
    return ad && ad->CanShowAd();
  }
  bool Showing(engine::AdFormat format) const { return ads->showing() == format; }
  int frame() const { return world->time.frameCount; }
};

}  // namespace adstest
