#include "game/scenes/SceneLoader.h"

#include "engine/Log.h"
#include "game/scenes/LoadingSceneController.h"

namespace game {

void SceneLoader::Start() {
  if (LoadingSceneController* overlay = LoadingSceneController::Instance(world())) {
    overlay->LoadScene(kGameSceneName);
    return;
  }
  // No overlay to show: the player still gets to play, without the loading screen.
  engine::Log::Warning(std::string("SceneLoader: no loading overlay, loading ") + kGameSceneName + " directly");
  world().LoadScene(kGameSceneName);
}

}  // namespace game
