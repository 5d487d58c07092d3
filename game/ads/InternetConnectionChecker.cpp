#include "game/ads/InternetConnectionChecker.h"

#include "engine/Log.h"
#include "game/flow/GameManager.h"

namespace game {

void InternetConnectionChecker::CheckNetConnection() {
  GameManager* manager = gameManager_.get();
  if (!manager && !lookedUp_) {
    // The game state of this scene, looked up once (a scene walk is too dear for every frame). A
    // scene without one still gets the alert and the freeze.
    lookedUp_ = true;
    manager = world().FindObjectOfType<GameManager>(true);
    gameManager_ = engine::Ref<GameManager>(manager);
    if (!manager) engine::Log::Warning("InternetConnectionChecker: no GameManager in the scene, isConnected is not written");
  }
  const bool online = world().application.internetReachability != engine::NetworkReachability::NotReachable;
  if (engine::GameObject* alert = connectionAlert.get(); alert && alert->activeSelf() == online) alert->SetActive(!online);
  world().time.timeScale = online ? 1.0f : 0.0f;
  if (manager) manager->isConnected = online;
}

}  // namespace game
