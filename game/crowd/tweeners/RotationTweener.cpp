#include "game/crowd/tweeners/RotationTweener.h"

#include <string>

#include "engine/Log.h"
#include "engine/Tween.h"

namespace game {

void RotationTweener::StartRotating() {
  // A rate of zero would finish the turn at once and stop; say so instead of spinning oddly.
  if (!(speed > 0.0f)) {
    engine::Log::Warning("RotationTweener: speed must be above 0 on " + gameObject().name + "; not spinning");
    return;
  }
  engine::DORotate(transform(), {0.0f, 0.0f, 360.0f}, speed, engine::RotateMode::Beyond360)
      .SetEase(engine::Ease::Linear)
      .SetSpeedBased()
      .SetLoops(-1, engine::LoopType::Incremental);
}

}  // namespace game
