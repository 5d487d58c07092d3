#pragma once
// The real game for scenario tests: the scenes from content/ ("Loading" with the save cache and the
// two pools, then "Game"), run headless with a fixed step and scripted pointer input. Progress lives
// in an in-memory store that outlives worlds, so a test can restart, or boot a new world on the
// same save.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "content/scenes/GameScene.h"
#include "engine/Physics.h"
#include "engine/Road.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/stage/BeatTrackManager.h"
#include "game/stage/Obstacle.h"
#include "game/stage/TrackObjectPool.h"
#include "save/MemorySaveStore.h"

namespace scenario {

/// A level database of one level: `duration` seconds with the given beats (a JSON array body).
inline std::string OneLevel(float duration, const std::string& beats = "") {
  return "{\"runnerProfile\":{\"baseSpeed\":8},\"levels\":[{\"level\":1,\"duration\":" + std::to_string(duration) +
         ",\"beats\":[" + beats + "]}]}";
}

inline const char* BuildAssets() {
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) return assets;
  return CROWDRUN_TEST_BUILD_ASSETS;
}

/// The first object called `name` in `root`'s tree, depth first, inactive ones included.
inline engine::GameObject* FindUnder(engine::Transform& root, std::string_view name) {
  if (root.gameObject().name == name) return &root.gameObject();
  for (engine::Transform* child : root.children())
    if (engine::GameObject* found = FindUnder(*child, name)) return found;
  return nullptr;
}

struct GameWorld {
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  content::GameSceneOptions options;
  /// Serves this level database text instead of the shipped one (empty: the shipped one).
  std::string levels;
  /// Runs on every new world before its scenes are built (a test's service stand-ins).
  std::function<void(engine::World&)> beforeScenes;

  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr engine::Vector2 kScreen{1080, 1920};

  ~GameWorld() { world.reset(); }

  /// A fresh world on this store at `stage` with `teamSize` runners (0: what the save holds): both
  /// scenes loaded and the stage laid out on the road.
  engine::World& Boot(int stage = 1, int teamSize = 0, uint64_t seed = 1) {
    world.reset();
    store.Save("stage", engine::SaveValue(int32_t{stage}));
    if (teamSize > 0) store.Save("tesmSize", engine::SaveValue(int32_t{teamSize}));
    world = std::make_unique<engine::World>();
    engine::World& w = *world;
    w.time.fixedStep = kStep;
    w.saveStore = &store;
    w.resources.SetRoot(BuildAssets());
    if (!levels.empty()) w.resources.RegisterText(game::BeatTrackManager::kLevelResource, levels);
    w.input.screenSize = kScreen;
    w.input.safeArea = {0, 0, kScreen.x, kScreen.y};
    engine::Random::InitState(seed);
    if (beforeScenes) beforeScenes(w);
    content::RegisterGameScenes(w, options);
    content::BootGame(w);
    WaitForStage();
    return w;
  }

  /// Runs frames until the stage builder has placed the level (the pool fills over many frames).
  bool WaitForStage(int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      game::BeatTrackManager* b = builder();
      if (b && b->hasSpawned()) return true;
      world->RunFrames(1);
    }
    return false;
  }

  void Frames(int n) { world->RunFrames(n); }
  void Seconds(float s) { world->RunFrames(static_cast<int>(s / kStep + 0.5f)); }

  /// A tap at `at` (pixels): pressed in one frame, released in the next.
  void Tap(engine::Vector2 at = {kScreen.x * 0.5f, kScreen.y * 0.5f}) {
    world->input.Press(at);
    world->RunFrames(1);
    world->input.Release(at);
    world->RunFrames(1);
  }
  /// Taps the middle of a UI object's rectangle on screen.
  void TapOn(const engine::GameObject& o) {
    const engine::Rect r = o.GetComponent<engine::ui::RectTransform>()->ScreenRect();
    Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  }
  /// Pixels of drag that move the crowd by `x` road units (the steering rule inverted).
  float DragFor(float x) const {
    return x * kScreen.x / (crowd().swipeSensitivity * engine::RoadMeshCreator::roadWidth);
  }
  /// Presses at the screen's centre and keeps the pointer down.
  void Press(float x = kScreen.x * 0.5f) {
    world->input.Press({x, kScreen.y * 0.5f});
    world->RunFrames(1);
  }
  /// Moves the held pointer to `x` (pixels) and runs one frame.
  void MoveTo(float x) {
    world->input.MoveTo({x, kScreen.y * 0.5f});
    world->RunFrames(1);
  }
  void Release() {
    world->input.Release(world->input.pointerPosition);
    world->RunFrames(1);
  }

  /// Runs frames until `done` holds (at most `limitSeconds` of game time); true when it did.
  bool RunUntil(const std::function<bool()>& done, float limitSeconds = 120.0f) {
    const int limit = static_cast<int>(limitSeconds / kStep);
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world->RunFrames(1);
    }
    return done();
  }

  /// A hazard from the pool at world (x, 0, z) on the road, exactly there: a static hazard's random
  /// sideways nudge (taken now or on its first frame) is undone and switched off.
  engine::GameObject& PlaceHazard(engine::GameObject& hazardTemplate, float x, float z) {
    engine::GameObject* o = trackPool().GetObstacle(engine::Ref<engine::GameObject>(hazardTemplate), {x, 0, z},
                                                   hazardTemplate.transform().localRotation(),
                                                   builder()->roadMeshHolder.get());
    if (auto* hazard = o->GetComponent<game::Obstacle>()) hazard->randomizeStaticX = false;
    engine::Vector3 p = o->transform().position();
    o->transform().SetPosition({x, p.y, z});
    world->physics.ResetSweep(o->transform());
    return *o;
  }
  content::GameContent& content() const { return world->Service<content::GameContent>(); }

  game::GameManager& game() const { return *game::GameManager::TryInstance(*world); }
  game::ChibiManager& crowd() const { return *game::ChibiManager::TryInstance(*world); }
  game::BeatTrackManager* builder() const { return world->FindObjectOfType<game::BeatTrackManager>(true); }
  game::UIManager& ui() const { return *game::UIManager::TryInstance(*world); }
  game::ChibiPool& unitPool() const { return *game::ChibiPool::Instance(); }
  game::TrackObjectPool& trackPool() const { return *game::TrackObjectPool::Instance(); }
  int count() const { return crowd().ChibiCount.Value(); }
  int units() const { return crowd().chibiParent->childCount(); }
  /// The road's travel so far (it moves towards -z).
  float roadTravel() const { return -game().Road->position().z; }
};

}  // namespace scenario
