/*
 * Start leaves pooled hammers to OnPoolSpawn, so the left-side stomp is not launched twice.
 */
#include "game/stage/obstacles/Hammer.h"

namespace game {

void Hammer::Start() {
  if (!wasPreparedByPool) ExecuteMovement();
}

void Hammer::ExecuteMovement() { MovementPattern::Stomping_LeftSide(*this); }

void Hammer::OnPoolSpawn() { ExecuteMovement(); }

}  // namespace game
