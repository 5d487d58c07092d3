/*
 * Returns the crowd's units when the guard is destroyed, unless the reference is empty.
 */
#include "game/crowd/CrowdUnloadGuard.h"

#include "game/crowd/ChibiManager.h"

namespace game {

void CrowdUnloadGuard::OnDestroy() {
  if (ChibiManager* manager = crowd.get()) manager->ReturnAllChibisToPool();
}

}  // namespace game
