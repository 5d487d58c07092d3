/*
 * Advances a canvas group's alpha once per frame from unscaled time until the timer passes 1, then
 * deactivates the owner if the fade was outward.
 */
#include "game/scenes/LoadingFade.h"

#include <algorithm>

#include "engine/World.h"

namespace game {

float LoadingFade::AlphaAt(float timer, bool isFadeIn) {
  const float t = std::clamp(timer, 0.0f, 1.0f);
  return isFadeIn ? t : 1.0f - t;
}

engine::Routine LoadingFade::Run(engine::World& world, engine::Ref<engine::ui::CanvasGroup> group, bool isFadeIn,
                                 engine::Ref<engine::GameObject> owner) {
  float timer = 0;
  for (;;) {
    co_await engine::NextFrame{};
    timer += world.time.unscaledDeltaTime * kRate;
    if (engine::ui::CanvasGroup* g = group.get()) g->alpha = AlphaAt(timer, isFadeIn);
    // The clamp in AlphaAt makes the last write exact: a timer of 1.02 gives alpha 1 or 0.
    if (timer > 1.0f) break;
  }
  if (!isFadeIn)
    if (engine::GameObject* o = owner.get()) o->SetActive(false);
}

}  // namespace game
