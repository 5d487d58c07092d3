/*
 * Drives a loading screen through one coroutine: it fades in, starts the background load of the
 * next build index, then feeds the load's progress into the shared progress rule each frame until
 * activation may be released. The app-open ad takes a separate path, a static one-shot handler
 * armed before that load begins. The two meet in the loop, where the ad's readiness helps decide
 * when the scene is released.
 */
#include "game/scenes/LoadingManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/scenes/LoadingFade.h"
#include "game/scenes/SceneLoadedOnce.h"

namespace game {

void LoadingManager::RemapRefs(const engine::RefRemap& remap) {
  remap(canvasGroup);
  remap(progressBar);
  remap(progressText);
  remap(versionText);
}

void LoadingManager::Start() {
  SceneLoadedOnce::Subscribe(world(), &LoadingManager::ShowAppOpenAd);
  StartCoroutine(LoadSceneProcess());
  if (engine::ui::Text* version = versionText.get()) version->text = "Ver. " + world().application.version;
}

void LoadingManager::ShowAppOpenAd(engine::Scene& scene, engine::LoadSceneMode) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    engine::Log::Warning("LoadingManager: no AdsManager, " + scene.name() + " opens without an app-open ad");
    return;
  }
  ads->ShowAppOpenAd();
}

engine::Routine LoadingManager::Fade(bool isFadeIn) {
  return LoadingFade::Run(world(), canvasGroup, isFadeIn, engine::Ref<engine::GameObject>(gameObject()));
}

void LoadingManager::ShowProgress(float bar) {
  if (engine::ui::Slider* slider = progressBar.get()) slider->SetValue(bar);
  if (engine::ui::Text* text = progressText.get()) text->text = LoadingProgress::PercentText(bar);
}

engine::Routine LoadingManager::LoadSceneProcess() {
  ShowProgress(0);
  co_await Fade(true);

  engine::World& w = world();
  const int next = w.GetActiveScene().buildIndex() + 1;
  // Build indices start at 0: with 3 scenes, active scene 2 gives next = 3, so the routine ends
  // here with the bar still at 0.
  if (next >= w.sceneCountInBuildSettings()) {
    engine::Log::Error("LoadingManager: there is no scene after " + w.GetActiveScene().name() + " in the build order");
    co_return;
  }
  op = w.LoadSceneAsync(next);
  if (!op) co_return;  // the engine has logged why
  // Held before the routine first waits on the load, so the scene cannot come up until the
  // progress rule allows it.
  op->allowSceneActivation = false;
  progress_ = LoadingProgress{};

  while (!op->isDone()) {
    ShowProgress(progress_.Step(op->progress(), w.time.unscaledDeltaTime));
    if (progress_.ShouldRelease(AdsManager::AppOpenAdReady())) {
      op->allowSceneActivation = true;
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

}  // namespace game
