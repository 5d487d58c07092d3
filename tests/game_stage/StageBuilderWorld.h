#pragma once
// A small game scene for the stage builder's tests: the save cache, the game state, a road with
// its path, start line (z 0) and finish line, a crowd standing at z 0 and a camera, and the stage
// builder pointing at them. The level database is given as text, so each test states its level.
// The real road templates and track object pool join only when a test asks (they take frames to fill).

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "content/templates/TrackTemplates.h"
#include "engine/Road.h"
#include "engine/World.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"
#include "game/stage/BeatTrackManager.h"
#include "game/stage/TrackObjectPool.h"
#include "save/MemorySaveStore.h"

namespace stagetest {

inline const char* BuildAssets() {
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) return assets;
  return CROWDRUN_TEST_BUILD_ASSETS;
}

/// One level of `duration` seconds with the given beats (a JSON array body), in a database whose
/// runner speed is `baseSpeed`.
inline std::string OneLevel(float duration, const std::string& beats, float baseSpeed = 8.0f) {
  return "{\"runnerProfile\":{\"baseSpeed\":" + std::to_string(baseSpeed) + "},\"levels\":[{\"level\":1,\"duration\":" +
         std::to_string(duration) + ",\"beats\":[" + beats + "]}]}";
}

struct StageWorld {
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  std::optional<std::string> levels;  ///< the level database text; none: the shipped one
  bool noDatabase = false;            ///< an asset folder without any level database
  int stage = 1;
  float finishZ = 400.0f;
  bool withCrowd = true;
  bool withCamera = true;
  bool withPool = false;
  /// Runs on the stage builder before it wakes.
  std::function<void(game::BeatTrackManager&)> configure;

  content::TrackTemplates templates;
  game::BeatTrackManager* builder = nullptr;
  engine::Transform* road = nullptr;
  engine::Transform* crowd = nullptr;
  engine::Transform* camera = nullptr;

  ~StageWorld() { world.reset(); }

  /// Builds the world and loads the scene; the builder's start routine runs in the first frame.
  engine::World& Boot() {
    world = std::make_unique<engine::World>();
    engine::World& w = *world;
    w.time.fixedStep = 1.0f / 60.0f;
    w.saveStore = &store;
    w.resources.SetRoot(noDatabase ? std::string(BuildAssets()) + "/no-such-folder" : std::string(BuildAssets()));
    if (levels) w.resources.RegisterText(game::BeatTrackManager::kLevelResource, *levels);
    store.Save("stage", engine::SaveValue(int32_t{stage}));
    if (withPool) templates = content::CreateTrackTemplates(w);

    w.RegisterScene("Game", [this](engine::World& world, engine::Scene&) {
      world.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
      if (withPool) {
        engine::GameObject& holder = world.CreateGameObject("TrackObjectPool");
        content::ConfigureTrackObjectPool(holder.AddComponent<game::TrackObjectPool>(), templates);
      }
      engine::GameObject& roadObject = world.CreateGameObject("Road");
      road = &roadObject.transform();
      auto& path = roadObject.AddComponent<engine::PathCreator>();
      path.bezierPath.SetPoints({{0, 0, -10}, {0, 0, 100}, {0, 0, 200}, {0, 0, 300}});
      roadObject.AddComponent<engine::RoadMeshCreator>().textureTiling = 2.0f;
      engine::GameObject& holder = world.CreateGameObject("roadMeshHolder", roadObject.transform());
      engine::GameObject& start = world.CreateGameObject("StartLine", roadObject.transform());
      engine::GameObject& finish = world.CreateGameObject("FinishLine", roadObject.transform());
      finish.transform().SetLocalPosition({0, 0, finishZ});

      auto& game = world.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      game.Road = engine::Ref<engine::Transform>(road);
      if (withCrowd) {
        engine::GameObject& crowdObject = world.CreateGameObject("ChibiManager");
        crowd = &crowdObject.transform();
        engine::GameObject& units = world.CreateGameObject("Units", crowdObject.transform());
        crowdObject.AddComponent<game::ChibiManager>().chibiParent = engine::Ref<engine::Transform>(units.transform());
      }
      if (withCamera) {
        engine::GameObject& cam = world.CreateGameObject("Main Camera");
        cam.transform().SetPosition({0, 10, -13});
        camera = &cam.transform();
        auto& controller = cam.AddComponent<game::CameraController>();
        controller.FinishView = {0, 7, -9};
        controller.MaxZoomIn = {0, 4, -6};
        controller.ZoomSpeed = 2.0f;
      }

      auto& b = world.CreateGameObject("BeatTrackManager").AddComponent<game::BeatTrackManager>();
      b.roadMeshHolder = engine::Ref<engine::Transform>(holder.transform());
      b.startLine = engine::Ref<engine::Transform>(start.transform());
      b.finishLine = engine::Ref<engine::Transform>(finish.transform());
      if (withPool) {
        const auto& h = templates.hazards;
        b.cactusPrefab = h.cactus;
        b.spinePrefab = h.spine;
        b.knifeLeftPrefab = h.knifeLeft;
        b.knifeRightPrefab = h.knifeRight;
        b.hammerLeftPrefab = h.hammerLeft;
        b.hammerRightPrefab = h.hammerRight;
        b.sawBladeHorizontalPrefab = h.sawBladeHorizontal;
        b.sawBladeAroundPrefab = h.sawBladeAround;
        b.cactusWithJumpPadPrefab = h.cactusWithJumpPad;
        b.cactusWithJumpPadFullPrefab = h.cactusWithJumpPadFull;
        b.sideCactusPrefab = h.sideCactus;
        b.sideSpinePrefab = h.sideSpine;
        b.coinManagerPrefab = templates.coins.cluster;
      }
      if (configure) configure(b);
      builder = &b;
    });
    w.LoadSceneImmediately("Game");
    return w;
  }

  /// Runs frames until the pool has filled and the builder placed everything (at most `limit`).
  bool RunUntilSpawned(int limit = 400) {
    for (int i = 0; i < limit && !builder->hasSpawned(); ++i) world->RunFrames(1);
    return builder->hasSpawned();
  }
  game::CameraController& cameraController() const { return *camera->gameObject().GetComponent<game::CameraController>(); }
  engine::PathCreator& path() const { return *road->gameObject().GetComponent<engine::PathCreator>(); }
};

}  // namespace stagetest
