#pragma once
// A scene-loaded handler that runs once, on the next loaded notification, and then unsubscribes
// itself. It belongs to its own subscription in the world, not to whoever armed it.
//
// Why: in a Single load the engine destroys every object of the old scene before the new scene
// wakes and before the loaded notification goes out. A handler that a component of the old scene
// subscribes with itself as the owner would either be removed in that component's OnDestroy and
// never run, or run on a component that is gone. The loading screen's app-open ad is exactly such
// a handler: its scene is the one being replaced.

#include <functional>

#include "engine/Scene.h"
#include "engine/World.h"

namespace game {

class SceneLoadedOnce {
 public:
  using Handler = std::function<void(engine::Scene&, engine::LoadSceneMode)>;

  /// Subscribes `handler` for the next scene-loaded notification of `world` only. The handler must
  /// not reach for objects of the scene that is active now; what it needs it looks up when it runs.
  /// Returns the subscription, which a caller may still remove before it fires.
  static engine::EventToken Subscribe(engine::World& world, Handler handler);
};

}  // namespace game
