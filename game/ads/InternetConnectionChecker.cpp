#include "game/ads/InternetConnectionChecker.h"

#include "engine/Log.h"
#include "game/flow/GameManager.h"

namespace game {

void InternetConnectionChecker::CheckNetConnection() {
  GameManager* manager = gameManager_.get();
  if (!manager) {
    // The game state of this scene; looked up again only after it is gone (a scene without one
    // still gets the alert and the freeze).
    manager = world().FindObjectOfType<GameManager>(true);
    gameManager_ = engine::Ref<GameManager>(manager);
    if (!manager && !warnedNoGameManager_) {
      engine::Log::Warning("InternetConnectionChecker: no GameManager in the scene, isConnected is not written");
      warnedNoGameManager_ = true;
    }
  }
  const bool online = world().application.internetReachability != engine::NetworkReachability::NotReachable;
  if (engine::GameObject* alert = connectionAlert.get(); alert && alert->activeSelf() == online) alert->SetActive(!online);
  world().time.timeScale = online ? 1.0f : 0.0f;
  if (manager) manager->isConnected = online;
}

}  // namespace game
