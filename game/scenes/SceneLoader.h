#pragma once
// Enters the game scene through the loading overlay as soon as it starts. A scene carries it on
// an object that is switched on when the player asks to play (the home screen's play button).

#include "engine/World.h"

namespace game {

class SceneLoader final : public engine::Behaviour<SceneLoader> {
 public:
  /// The scene entered; the overlay loads it by name.
  static constexpr const char* kGameSceneName = "Game";

  /// Loads "Game" through LoadingSceneController; without an overlay, straight away.
  void Start() override;
};

}  // namespace game
