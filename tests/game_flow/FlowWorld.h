#pragma once
// A small two-scene game for the flow tests: "Loading" holds the save cache (persistent), "Game"
// holds a GameManager, the road and the start menu. Progress lives in an in-memory store that
// outlives worlds, so a test can play, restart or boot a new world on the same save.

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/World.h"
#include "game/core/DiskCacheManager.h"
#include "game/flow/GameManager.h"
#include "save/MemorySaveStore.h"
#include "services/LocalAnalyticsSdk.h"

namespace flowtest {

/// The built assets (PNG pictures): the environment's choice, else this build's folder.
inline const char* BuildAssets() {
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) return assets;
  return CROWDRUN_TEST_BUILD_ASSETS;
}

struct FlowWorld {
  platform::MemorySaveStore store;
  // Declared before the service: members die in reverse, so the service (and its thread) goes
  // first and no callback can reach a world that is gone.
  std::unique_ptr<engine::World> world;
  std::unique_ptr<platform::LocalAnalyticsSdk> analytics;
  /// Runs inside the "Game" builder after the standard objects exist.
  std::function<void(engine::World&, game::GameManager&)> extraGame;
  int gameLoads = 0;

  ~FlowWorld() { Shutdown(); }

  void Shutdown() {
    analytics.reset();
    world.reset();
  }

  /// A fresh world on the same store; with `withAnalytics` a local analytics service is attached.
  engine::World& Boot(bool withAnalytics = false, bool withGame = true) {
    Shutdown();
    world = std::make_unique<engine::World>();
    world->time.fixedStep = 1.0f / 60.0f;
    world->saveStore = &store;
    world->resources.SetRoot(BuildAssets());
    if (withAnalytics) {
      analytics = std::make_unique<platform::LocalAnalyticsSdk>();
      world->analytics = analytics.get();
    }
    world->RegisterScene("Loading", [](engine::World& w, engine::Scene&) {
      w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
    });
    world->RegisterScene("Game", [this](engine::World& w, engine::Scene&) {
      ++gameLoads;
      engine::GameObject& road = w.CreateGameObject("Road");
      engine::GameObject& menu = w.CreateGameObject("MainMenu");
      auto& manager = w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      manager.Road = engine::Ref<engine::Transform>(road.transform());
      manager.mainMenu = engine::Ref<engine::GameObject>(menu);
      if (extraGame) extraGame(w, manager);
    });
    world->LoadSceneImmediately("Loading");
    if (withGame) world->LoadSceneImmediately("Game");
    return *world;
  }

  game::GameManager* manager() const { return world->FindObjectOfType<game::GameManager>(true); }
  engine::Transform* road() const {
    engine::GameObject* o = world->Find("Road");
    return o ? &o->transform() : nullptr;
  }
};

}  // namespace flowtest
