#pragma once
// The persistent loading overlay: a full-screen cover with a filling bar that fades in, loads a
// scene by name in the background, holds at a full bar until an app-open ad is ready (or 5
// seconds have passed), lets the scene come up and fades out once that scene has loaded. The game
// enters its "Game" scene through it (SceneLoader).
//
// There is one overlay for the life of the process. Instance() finds it among the loaded objects
// or creates it from the "LoadingUI_Prefab" template; it survives every scene load, is activated
// by each LoadScene and deactivated by its fade-out, so it is reused. A second overlay destroys
// itself when it is created.

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/Ui.h"
#include "game/scenes/LoadingProgress.h"

namespace game {

class LoadingSceneController final : public engine::Behaviour<LoadingSceneController> {
 public:
  /// The template resource the overlay is created from.
  static constexpr const char* kTemplateName = "LoadingUI_Prefab";

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;  ///< fades the overlay in and out
  engine::Ref<engine::ui::Image> progressBar;        ///< a filled image: the loading progress, 0 to 1
  std::string loadSceneName;                         ///< the scene being loaded

  /// The one overlay: the one known, else one among the loaded objects (inactive ones too), else a
  /// new one from the template. Nullptr (with an error line) when the template is missing.
  static LoadingSceneController* Instance(engine::World& world);
  /// A new overlay from the "LoadingUI_Prefab" template, or nullptr when there is none.
  static LoadingSceneController* Create(engine::World& world);

  /// Shows the overlay and loads `sceneName` behind it. Ignored (with a warning) while a load of
  /// this overlay is still running.
  void LoadScene(const std::string& sceneName);
  engine::Routine LoadSceneProcess();
  engine::Routine Fade(bool isFadeIn);
  /// Fades the overlay out once the scene it loads has loaded; other loads are ignored.
  void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

  /// A load started by LoadScene has not yet reached its scene's loaded notification.
  bool isLoading() const { return loadedToken_ != 0; }
  const LoadingProgress& progress() const { return progress_; }

  void Awake() override;
  void OnDestroy() override;
  void RemapRefs(const engine::RefRemap& remap) override;

  LoadingSceneController() = default;
  // A copy is a new overlay: it subscribes and loads on its own.
  LoadingSceneController(const LoadingSceneController& o)
      : engine::Behaviour<LoadingSceneController>(o), canvasGroup(o.canvasGroup), progressBar(o.progressBar),
        loadSceneName(o.loadSceneName) {}

 private:
  void Unsubscribe();
  static inline engine::Ref<LoadingSceneController> instance_;
  engine::EventToken loadedToken_ = 0;
  std::shared_ptr<engine::AsyncOperation> op_;
  LoadingProgress progress_;
};

}  // namespace game
