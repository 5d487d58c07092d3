#include "game/scenes/SceneLoadedOnce.h"

#include <memory>

namespace game {

engine::EventToken SceneLoadedOnce::Subscribe(engine::World& world, Handler handler) {
  // The token is only known once the subscription exists, so the handler reads it from a box it
  // shares with this function. The world keeps the box alive for as long as it keeps the handler.
  auto token = std::make_shared<engine::EventToken>(0);
  engine::World* w = &world;
  *token = world.AddSceneLoaded([w, token, handler = std::move(handler)](engine::Scene& scene, engine::LoadSceneMode mode) {
    // Unsubscribed first: the world calls a copy, so removing this entry while it runs is safe, and
    // a load the handler itself starts cannot call it a second time.
    w->RemoveSceneLoaded(*token);
    if (handler) handler(scene, mode);
  });
  return *token;
}

}  // namespace game
