#pragma once
// A world for the loading flow: a "Loading" scene with the real loading screen and ad manager on
// the house-ad network stand-in, then two plain scenes, "Home" and "Game", that record how they
// were reached. Fixed step of 1/60 s; the ad network's latency and fill are the test's to set.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/PhoneWorld.h"
#include "content/ads/ServiceObjects.h"
#include "content/scenes/LoadingScene.h"
#include "content/templates/LoadingOverlay.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/scenes/LoadingManager.h"
#include "save/MemorySaveStore.h"
#include "services/HouseAdNetwork.h"

namespace loadingtest {

using testworld::BuildAssets;

inline constexpr float kStep = 1.0f / 60.0f;

/// One scene-loaded notification as the test saw it.
struct Arrival {
  std::string scene;
  double unscaledTime = 0;
  int loadingObjectsLeft = 0;  ///< live objects of any scene named "Loading" at the notification
};

struct LoadingWorld {
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<platform::HouseAdNetwork> ads;  // after the world: destroyed first
  platform::AdsStandInSettings adSettings;
  /// Extra objects of the loading scene, made after the screen.
  std::function<void(engine::World&)> extraLoading;
  std::function<void(engine::World&)> extraHome;
  std::vector<Arrival> arrivals;
  content::LoadingScreen screen;
  bool withAdsManager = true;

  LoadingWorld() {
    adSettings.loadLatencySeconds = 0.1f;
    adSettings.pauseAroundShow = false;
  }
  ~LoadingWorld() {
    ads.reset();
    world.reset();
  }

  /// Builds the world and loads "Loading" (no frame has run yet).
  engine::World& Boot(bool withAds = true) {
    world = testworld::NewPhoneWorld(store, kStep);
    engine::World& w = *world;
    if (withAds) {
      ads = std::make_unique<platform::HouseAdNetwork>(w, adSettings);
      w.ads = ads.get();
    }
    w.RegisterScene("Loading", [this](engine::World& ww, engine::Scene&) {
      if (withAdsManager) content::CreateAdsManager(ww);
      content::LoadingOverlayTemplate(ww);
      screen = content::CreateLoadingScreen(ww);
      if (extraLoading) extraLoading(ww);
    });
    w.RegisterScene("Home", [this](engine::World& ww, engine::Scene&) {
      ww.CreateGameObject("HomeMarker");
      if (extraHome) extraHome(ww);
    });
    w.RegisterScene("Game", [](engine::World& ww, engine::Scene&) { ww.CreateGameObject("GameMarker"); });
    w.LoadSceneImmediately("Loading");
    w.AddSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode) {
      Arrival a;
      a.scene = scene.name();
      a.unscaledTime = world->time.unscaledTime;
      world->VisitSceneObjects(true, [&](engine::GameObject& o) {
        if (o.scene() && o.scene()->name() == "Loading") ++a.loadingObjectsLeft;
        return true;
      });
      arrivals.push_back(a);
    });
    return w;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world->RunFrames(1);
      if (ads) ads->WaitIdle();
    }
  }
  /// Steps until `done` holds (checked after every frame); false after `maxFrames`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  std::string active() const { return world->GetActiveScene().name(); }
  bool Showing(engine::AdFormat format) const { return ads && ads->showing() == format; }
  bool AppOpenReady() const {
    const game::AdsManager* m = game::AdsManager::Instance();
    return m && m->IsAppOpenAdLoaded();
  }
};

}  // namespace loadingtest
