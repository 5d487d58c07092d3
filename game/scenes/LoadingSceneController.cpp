/*
 * Covers a scene change with one persistent overlay. LoadScene subscribes to the loaded
 * notification and starts LoadSceneProcess, which fades in, loads with activation held and
 * releases it when the progress rule allows. OnSceneLoaded then unsubscribes and fades out, which
 * deactivates the overlay until the next load. The subscription token doubles as the busy flag, so
 * a load that ends, well or badly, has to go through Unsubscribe before LoadScene accepts another.
 */
#include "game/scenes/LoadingSceneController.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/scenes/LoadingFade.h"

namespace game {

void LoadingSceneController::RemapRefs(const engine::RefRemap& remap) {
  remap(canvasGroup);
  remap(progressBar);
}

LoadingSceneController* LoadingSceneController::Instance(engine::World& world) {
  if (LoadingSceneController* known = instance_.get()) return known;
  if (LoadingSceneController* placed = world.FindObjectOfType<LoadingSceneController>(true)) {
    instance_ = engine::Ref<LoadingSceneController>(placed);
    return placed;
  }
  LoadingSceneController* made = Create(world);
  if (made) instance_ = engine::Ref<LoadingSceneController>(made);
  return made;
}

LoadingSceneController* LoadingSceneController::Create(engine::World& world) {
  const engine::GameObject* prefab = world.resources.Load(kTemplateName);
  if (!prefab) {
    engine::Log::Error(std::string("LoadingSceneController: template ") + kTemplateName + " not found");
    return nullptr;
  }
  engine::GameObject& overlay = world.Instantiate(*prefab);
  LoadingSceneController* controller = overlay.GetComponent<LoadingSceneController>();
  if (!controller) engine::Log::Error(std::string("LoadingSceneController: template ") + kTemplateName + " has no LoadingSceneController");
  return controller;
}

void LoadingSceneController::Awake() {
  // A second overlay leaves before it can take over instance_ or be made persistent, so the first
  // one keeps its place.
  if (LoadingSceneController* existing = instance_.get(); existing && existing != this) {
    world().Destroy(&gameObject());
    return;
  }
  instance_ = engine::Ref<LoadingSceneController>(this);
  world().DontDestroyOnLoad(gameObject());
}

void LoadingSceneController::OnDestroy() { Unsubscribe(); }

// Zero means no subscription, so a call after a finished load, such as the one from OnDestroy,
// removes nothing.
void LoadingSceneController::Unsubscribe() {
  if (loadedToken_ != 0) world().RemoveSceneLoaded(loadedToken_);
  loadedToken_ = 0;
}

void LoadingSceneController::LoadScene(const std::string& sceneName) {
  if (isLoading()) {
    engine::Log::Warning("LoadingSceneController: already loading " + loadSceneName + ", " + sceneName + " is not loaded");
    return;
  }
  // The last fade-out left the overlay inactive, and deactivation ends its routines, so it is
  // switched on before the new one starts.
  gameObject().SetActive(true);
  // A fade-out of the last load may still run; it would hide the overlay in the middle of this one.
  StopAllCoroutines();
  loadSceneName = sceneName;
  // The handler holds a reference instead of `this`, and checks it, because the world may still
  // hold the handler when the overlay is gone.
  const engine::Ref<LoadingSceneController> self(this);
  loadedToken_ = world().AddSceneLoaded([self](engine::Scene& scene, engine::LoadSceneMode mode) {
    if (LoadingSceneController* overlay = self.get()) overlay->OnSceneLoaded(scene, mode);
  });
  StartCoroutine(LoadSceneProcess());
}

void LoadingSceneController::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
  // Another scene's load leaves the subscription in place, so the overlay goes on waiting for its
  // own.
  if (scene.name() != loadSceneName) return;
  Unsubscribe();
  StartCoroutine(Fade(false));
}

engine::Routine LoadingSceneController::Fade(bool isFadeIn) {
  return LoadingFade::Run(world(), canvasGroup, isFadeIn, engine::Ref<engine::GameObject>(gameObject()));
}

engine::Routine LoadingSceneController::LoadSceneProcess() {
  if (engine::ui::Image* bar = progressBar.get()) bar->fillAmount = 0;
  co_await Fade(true);

  engine::World& w = world();
  op_ = w.LoadSceneAsync(loadSceneName);
  if (!op_) {
    // The engine has said why; the overlay must not stay over the scene the player is in.
    Unsubscribe();
    StartCoroutine(Fade(false));
    co_return;
  }
  op_->allowSceneActivation = false;
  progress_ = LoadingProgress{};

  while (!op_->isDone()) {
    const float fill = progress_.Step(op_->progress(), w.time.unscaledDeltaTime);
    if (engine::ui::Image* bar = progressBar.get()) bar->fillAmount = fill;
    if (progress_.ShouldRelease(AdsManager::AppOpenAdReady())) {
      // Releasing the load does not lift the cover: the overlay stays up until OnSceneLoaded
      // starts the fade-out.
      op_->allowSceneActivation = true;
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

}  // namespace game
