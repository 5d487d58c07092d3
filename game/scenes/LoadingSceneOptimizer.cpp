/*
 * Swaps the application's background loading settings for its own loading values and keeps the
 * ones it found until they are written back. Start saves, changes and then subscribes to scene
 * loads; the load of the game scene starts a delayed routine that calls Restore, and OnDestroy
 * calls it if that routine has not got that far. Both paths check hasRestored, which keeps the
 * write-back to a single time.
 */
#include "game/scenes/LoadingSceneOptimizer.h"

#include "engine/Log.h"

namespace game {

void LoadingSceneOptimizer::Start() {
  if (keepAcrossLoads) {
    if (transform().parent()) {
      engine::Log::Warning("LoadingSceneOptimizer: only a root object can survive scene loads; " + gameObject().name + " is not one");
    } else {
      world().DontDestroyOnLoad(gameObject());
    }
  }
  // The found values are read before the new ones are written; in the other order Restore would
  // put the loading values back.
  engine::Application& app = world().application;
  originalPriority = app.backgroundLoadingPriority;
  originalTimeSlice = app.asyncUploadTimeSlice;
  originalBufferSize = app.asyncUploadBufferSize;
  app.backgroundLoadingPriority = kLoadingPriority;
  app.asyncUploadTimeSlice = kLoadingTimeSlice;
  app.asyncUploadBufferSize = kLoadingBufferSize;
  started_ = true;
  engine::Log::Info("LoadingSceneOptimizer: Settings optimized for loading");
  const engine::Ref<LoadingSceneOptimizer> self(this);
  loadedToken_ = world().AddSceneLoaded([self](engine::Scene& scene, engine::LoadSceneMode mode) {
    if (LoadingSceneOptimizer* optimizer = self.get()) optimizer->OnSceneLoaded(scene, mode);
  });
}

// The subscription lasts until OnDestroy, so later loads of the game scene still arrive here and
// are turned away by hasRestored.
void LoadingSceneOptimizer::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
  // One delayed restore at most: a restart reloads "Game" before the first delay may have passed.
  if (scene.name() != kGameSceneName || hasRestored || restoring_) return;
  restoring_ = true;
  StartCoroutine(RestoreSettingsAfterDelay());
}

engine::Routine LoadingSceneOptimizer::RestoreSettingsAfterDelay() {
  co_await engine::WaitForSeconds(restoreDelay);
  restoring_ = false;
  if (hasRestored) co_return;
  Restore();
  engine::Log::Info("LoadingSceneOptimizer: Settings restored to original values");
}

void LoadingSceneOptimizer::Restore() {
  engine::Application& app = world().application;
  app.backgroundLoadingPriority = originalPriority;
  app.asyncUploadTimeSlice = originalTimeSlice;
  app.asyncUploadBufferSize = originalBufferSize;
  // Once this is set, settings that other code changes afterwards are not overwritten by a late
  // restore.
  hasRestored = true;
}

void LoadingSceneOptimizer::OnDestroy() {
  if (loadedToken_ != 0) world().RemoveSceneLoaded(loadedToken_);
  loadedToken_ = 0;
  // Only values it changed: an optimizer that never started has nothing to put back.
  if (started_ && !hasRestored) Restore();
}

}  // namespace game
