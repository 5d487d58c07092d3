#pragma once
// The loading scene's driver. When it starts it fades the loading screen in, loads the next scene
// of the build order in the background with a progress bar and a percentage, holds the bar at
// 100% until an app-open ad is ready (or 5 seconds have passed since the load reached 0.9), then
// lets the next scene come up and shows the app-open ad as soon as that scene has loaded.
//
// The ad is shown by a handler that outlives this component (SceneLoadedOnce): the loading scene,
// and this component with it, is destroyed before the next scene's loaded notification.

#include <memory>

#include "engine/Scene.h"
#include "engine/Ui.h"
#include "game/scenes/LoadingProgress.h"

namespace game {

class LoadingManager final : public engine::Behaviour<LoadingManager> {
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;  ///< fades the loading screen in (alpha 0 to 1)
  engine::Ref<engine::ui::Slider> progressBar;       ///< loading progress, 0 to 1
  engine::Ref<engine::ui::Text> progressText;        ///< the progress as a percentage
  engine::Ref<engine::ui::Text> versionText;         ///< "Ver. " + the application's version
  /// The running background load (none before it starts).
  std::shared_ptr<engine::AsyncOperation> op;

  /// Arms the app-open ad for the next loaded scene, starts the load and writes the version.
  void Start() override;
  /// Fade in, then the background load of the next build index with its held activation.
  engine::Routine LoadSceneProcess();
  engine::Routine Fade(bool isFadeIn);
  /// The scene-loaded handler: shows the persistent ad manager's app-open ad, if it has one ready.
  /// Static on purpose: it runs after this component's scene is gone.
  static void ShowAppOpenAd(engine::Scene& scene, engine::LoadSceneMode mode);

  /// The progress of the running load, for tools and tests.
  const LoadingProgress& progress() const { return progress_; }

  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  void ShowProgress(float bar);
  LoadingProgress progress_;
};

}  // namespace game
