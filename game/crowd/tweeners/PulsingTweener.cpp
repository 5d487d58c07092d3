/*
 * Starts an endless yoyo between the current scale and that scale times pulsingPower: 2 peaks at
 * 3.
 */
#include "game/crowd/tweeners/PulsingTweener.h"

#include "engine/Tween.h"

namespace game {

void PulsingTweener::StartPulsing() {
  engine::Transform& t = transform();
  engine::DOScale(t, t.localScale() * pulsingPower, Duration)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace game
