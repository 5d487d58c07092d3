/*
 * Start applies the static pattern; there is no pool hook.
 */
#include "game/stage/obstacles/Cactus.h"

namespace game {

void Cactus::Start() { ExecuteMovement(); }

void Cactus::ExecuteMovement() { MovementPattern::Static(*this); }

}  // namespace game
