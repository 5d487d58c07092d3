/*
 * Start leaves pooled knives to OnPoolSpawn, so the right-side stomp is not launched twice.
 */
#include "game/stage/obstacles/Knife.h"

namespace game {

void Knife::Start() {
  if (!wasPreparedByPool) ExecuteMovement();
}

void Knife::ExecuteMovement() { MovementPattern::Stomping_RightSide(*this); }

void Knife::OnPoolSpawn() { ExecuteMovement(); }

}  // namespace game
