/*
 * Sends the child icons outwards from the centre with three parallel tweens each (position, spin,
 * scale), then destroys the object. The tweens share one duration, so the icons have vanished when
 * the object goes.
 */
#include "game/flow/CelebrationBurst.h"

#include <cmath>

#include "engine/Tween.h"
#include "engine/World.h"

namespace game {

void CelebrationBurst::Start() {
  const int count = transform().childCount();
  constexpr float kTwoPi = 6.2831853f;
  for (int i = 0; i < count; ++i) {
    engine::Transform* icon = transform().GetChild(i);
    auto* rect = icon->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) continue;
    // The half step offsets the ring: four icons fly at 45, 135, 225 and 315 degrees.
    const float angle = kTwoPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    // Every other icon stops short, so the ring reads as a burst rather than a circle.
    const float reach = radius * (i % 2 == 0 ? 1.0f : 0.7f);
    engine::DOAnchorPos(*rect, {std::cos(angle) * reach, std::sin(angle) * reach}, seconds).SetEase(engine::Ease::OutQuad);
    engine::DORotate(*icon, {0, 0, spinDegrees}, seconds, engine::RotateMode::Beyond360);
    engine::DOScale(*icon, 0.0f, seconds).SetEase(engine::Ease::InQuad);
  }
  const engine::Ref<engine::GameObject> self(gameObject());
  engine::World* w = &world();
  // Used as a timer only; its completion triggers the removal.
  engine::DOScale(transform(), 1.0f, seconds).OnComplete([self, w] {
    if (engine::GameObject* o = self.get()) w->Destroy(o);
  });
}

}  // namespace game
