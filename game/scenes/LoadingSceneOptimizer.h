#pragma once
// Raises the engine's background loading budget while the game loads its scenes, and puts the
// values it found back once the game scene has been running for a short while (or when it is
// destroyed first). It restores exactly once.
//
// Placed in the loading scene it would restore when that scene goes. With keepAcrossLoads it moves
// itself to the persistent scene when it starts, so it is still there when "Game" loads and the
// delayed restore can run; a loading scene that is left before its first frame (the game entered
// directly) takes it along without it ever having changed a value.

#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/World.h"

namespace game {

class LoadingSceneOptimizer final : public engine::Behaviour<LoadingSceneOptimizer> {
 public:
  static constexpr const char* kGameSceneName = "Game";
  static constexpr engine::ThreadPriority kLoadingPriority = engine::ThreadPriority::High;
  static constexpr int kLoadingTimeSlice = 4;   ///< ms per frame
  static constexpr int kLoadingBufferSize = 16; ///< MB

  float restoreDelay = 2;  ///< seconds of game time after "Game" has loaded before the restore
  engine::ThreadPriority originalPriority = engine::ThreadPriority::Normal;  ///< found at start
  int originalTimeSlice = 0;   ///< found at start (ms)
  int originalBufferSize = 0;  ///< found at start (MB)
  bool hasRestored = false;
  /// Survive scene loads from the start on (its object must be a root).
  bool keepAcrossLoads = false;

  void Start() override;
  void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
  engine::Routine RestoreSettingsAfterDelay();
  /// A restore stopped by deactivation may be asked for again.
  void OnDisable() override { restoring_ = false; }
  void OnDestroy() override;

  LoadingSceneOptimizer() = default;
  // A copy finds its own values when it starts.
  LoadingSceneOptimizer(const LoadingSceneOptimizer& o)
      : engine::Behaviour<LoadingSceneOptimizer>(o), restoreDelay(o.restoreDelay), keepAcrossLoads(o.keepAcrossLoads) {}

 private:
  void Restore();
  engine::EventToken loadedToken_ = 0;
  bool started_ = false;
  bool restoring_ = false;
};

}  // namespace game
