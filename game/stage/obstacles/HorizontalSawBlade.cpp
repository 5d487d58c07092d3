/*
 * Start leaves pooled saws to OnPoolSpawn, so one hand-out does not launch two horizontal sweeps.
 */
#include "game/stage/obstacles/HorizontalSawBlade.h"

namespace game {

void HorizontalSawBlade::Start() {
  if (!wasPreparedByPool) ExecuteMovement();
}

void HorizontalSawBlade::ExecuteMovement() { MovementPattern::MoveHorizontal(*this); }

void HorizontalSawBlade::OnPoolSpawn() { ExecuteMovement(); }

}  // namespace game
