/*
 * Start applies the static pattern; there is no pool hook.
 */
#include "game/stage/obstacles/Spine.h"

namespace game {

void Spine::Start() { ExecuteMovement(); }

void Spine::ExecuteMovement() { MovementPattern::Static(*this); }

}  // namespace game
