#pragma once
// A small game for the crowd tests: "Loading" holds the save cache and the unit pool (both
// persistent), "Game" holds the game state, the road with the finish card on it, the crowd, the
// HUD and, when asked, the camera. Progress lives in an in-memory store, so a test can restart or
// boot again on the same save. Fixed step 1/64 s (exact in binary: n frames are n/64 s).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "content/cards/CardTables.h"
#include "content/characters/ChibiTables.h"
#include "content/templates/CrowdTemplates.h"
#include "content/templates/Layers.h"
#include "content/ui/HudPanels.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/Chibi.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "save/MemorySaveStore.h"

namespace crowdtest {

inline constexpr float kStep = 1.0f / 64.0f;

inline const char* BuildAssets() {
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) return assets;
  return CROWDRUN_TEST_BUILD_ASSETS;
}

struct Options {
  bool camera = true;
  bool hud = true;
  int poolAhead = 600;       ///< the pool's initialCapacity
  int poolThreshold = 1000;  ///< minAvailableThreshold
  int poolCeiling = 3000;    ///< maxCapacity
};

class CrowdWorld : public ::testing::Test {
 protected:
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  engine::GameObject* unitTemplate = nullptr;
  std::shared_ptr<game::ChibiTable> characters;
  std::shared_ptr<game::CardTable> cards;
  content::FinishCard card;
  content::Hud hud;
  Options options;
  int gameLoads = 0;
  /// Runs inside the "Game" builder after the standard objects exist.
  std::function<void(engine::World&)> extraGame;

  ~CrowdWorld() override {
    world.reset();
    game::Chibi::finishWallHitCount = 0;  // a static of the game: no test leaks hits into the next
  }

  void SaveInt(const char* key, int32_t value) { store.Save(key, engine::SaveValue(value), "SaveFile.disk"); }

  /// A fresh world on the same store with the pool in "Loading", then "Game" loaded.
  engine::World& Boot() {
    world.reset();
    world = std::make_unique<engine::World>();
    engine::World& w = *world;
    w.time.fixedStep = kStep;
    w.saveStore = &store;
    w.resources.SetRoot(BuildAssets());
    engine::Random::InitState(11);
    content::ConfigureLayers(w);
    unitTemplate = &content::CreateChibiTemplate(w);
    if (!characters) characters = content::CreateChibiTable(w);
    cards = content::CreateCardTable(w);
    w.RegisterScene("Loading", [this](engine::World& lw, engine::Scene&) {
      lw.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
      engine::GameObject& host = lw.CreateGameObject("ChibiPool");
      host.SetActive(false);
      auto& pool = host.AddComponent<game::ChibiPool>();
      pool.chibiPrefab = engine::Ref<engine::GameObject>(*unitTemplate);
      pool.initialCapacity = options.poolAhead;
      pool.minAvailableThreshold = options.poolThreshold;
      pool.maxCapacity = options.poolCeiling;
      host.SetActive(true);
    });
    w.RegisterScene("Game", [this](engine::World& gw, engine::Scene&) {
      ++gameLoads;
      engine::GameObject& road = gw.CreateGameObject("Road");
      auto& manager = gw.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      manager.Road = engine::Ref<engine::Transform>(road.transform());
      manager.cardTable = cards;
      game::ChibiManager& crowd = content::CreateCrowd(gw, *unitTemplate, characters);
      card = content::CreateFinishCard(gw, road.transform());
      card.card->SetLocalPosition({0, 3, 60});
      hud = options.hud ? content::CreateHud(gw) : content::Hud{};
      content::WireCard(crowd, card, hud.gradeSlider, hud.gradeTxt);
      if (hud.mainMenu) manager.mainMenu = engine::Ref<engine::GameObject>(hud.mainMenu);
      if (options.camera)
        manager.cameraController = engine::Ref<game::CameraController>(content::CreateGameCamera(gw));
      if (extraGame) extraGame(gw);
    });
    w.LoadSceneImmediately("Loading");
    w.LoadSceneImmediately("Game");
    return w;
  }

  game::GameManager& game() const { return *world->FindObjectOfType<game::GameManager>(true); }
  game::ChibiManager& crowd() const { return *world->FindObjectOfType<game::ChibiManager>(true); }
  game::ChibiPool& pool() const { return *game::ChibiPool::Instance(); }
  engine::Transform& road() const { return world->Find("Road")->transform(); }
  engine::Transform& units() const { return *crowd().chibiParent.get(); }
  engine::TweenManager& tweens() const { return world->Service<engine::TweenManager>(); }
  int count() const { return crowd().ChibiCount.Value(); }

  /// The run is on: the road moves at run speed, the crowd steers.
  void StartRun() {
    game().GameStart();
    game().isConnected = true;
  }
  void Frames(int n) { world->RunFrames(n); }
  void Seconds(float s) { world->RunFrames(static_cast<int>(std::lround(s / kStep))); }

  /// The crowd grows to `n` units through its own gate rule (n ≥ the current count).
  void GrowTo(int n) {
    crowd().CreateChibi(n);
    Frames(1);
  }
};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace crowdtest
