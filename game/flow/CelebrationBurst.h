#pragma once
// A celebration on a reward panel: the object's child icons burst out from its centre in a ring,
// spinning and shrinking away, and the object removes itself when they are gone. Made from a
// template each time a reward is shown. The ring is the same every time (no random draws), so a
// celebration never shifts the game's random sequence.

#include "engine/Ui.h"

namespace game {

class CelebrationBurst final : public engine::Behaviour<CelebrationBurst> {
 public:
  float radius = 420.0f;   ///< canvas units the icons fly out to
  float seconds = 1.1f;    ///< flight of one icon
  float spinDegrees = 270.0f;

  void Start() override;
};

}  // namespace game
