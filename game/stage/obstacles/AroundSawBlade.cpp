/*
 * The wasPreparedByPool test keeps Start from launching a second circling motion over
 * OnPoolSpawn's.
 */
#include "game/stage/obstacles/AroundSawBlade.h"

namespace game {

void AroundSawBlade::Start() {
  if (!wasPreparedByPool) ExecuteMovement();
}

void AroundSawBlade::ExecuteMovement() { MovementPattern::MoveAround(*this); }

void AroundSawBlade::OnPoolSpawn() { ExecuteMovement(); }

}  // namespace game
