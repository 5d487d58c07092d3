#pragma once
// Freezes the game while the device has no internet connection: the alert shows, time stands
// still (time scale 0) and the game state's isConnected is false, so the road stops. As soon as a
// connection is back the alert goes, time runs at scale 1 and the run goes on where it stopped.
// The state is applied in every frame, not only on a change: while online, a time scale other
// than 1 set elsewhere is put back to 1 in the next frame.

#include "engine/World.h"

namespace game {

class GameManager;

class InternetConnectionChecker : public engine::Behaviour<InternetConnectionChecker> {
 public:
  engine::Ref<engine::GameObject> connectionAlert;  ///< shown while offline

  /// Applies the connection state once (every frame).
  void CheckNetConnection();

  void Update() override { CheckNetConnection(); }
  /// Before the game's own updates, so nothing moves in the frame the connection drops.
  int ExecutionOrder() const override { return -100; }
  void RemapRefs(const engine::RefRemap& remap) override { remap(connectionAlert); }

 private:
  engine::Ref<GameManager> gameManager_;
  bool lookedUp_ = false;
};

}  // namespace game
