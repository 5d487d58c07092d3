/*
 * Records the resting pose of every icon once, then plays fly-outs that end by handing those poses
 * back. Start must have run before a Count method is called, since the restore step reads the
 * lists that Record filled. A Pile only bundles pointers to the members of one reward kind, so
 * Record and FlyOut work on the component's own lists and amounts. All motion is queued as delayed
 * tweens in one call, with no per-frame code.
 */
#include "game/flow/RewardAnimation.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"

namespace game {

using engine::Vector3;

void RewardAnimation::RemapRefs(const engine::RefRemap& remap) {
  remap(pileOfCoins);
  remap(pileOfJewelries);
  remap(pileOfLightnings);
  remap(gold);
  remap(destinationCoins);
  remap(destinationJewelries);
  remap(destinationLightnings);
}

void RewardAnimation::Record(const Pile& pile) {
  if (!pile.pile) return;
  const int children = pile.pile->transform().childCount();
  // With 8 icons, an amount of 0 becomes 8, an amount of 5 is raised to 8 with a warning, and an
  // amount of 10 stays, its last two poses keeping the zero position and identity rotation.
  if (*pile.amount == 0) *pile.amount = children;
  if (*pile.amount < children) {
    engine::Log::Warning("RewardAnimation: a pile has more icons than its amount, recording them all");
    *pile.amount = children;
  }
  pile.positions->assign(static_cast<size_t>(*pile.amount), engine::Vector2{});
  pile.rotations->assign(static_cast<size_t>(*pile.amount), engine::Quaternion::Identity());
  for (int i = 0; i < children; ++i) {
    engine::Transform* icon = pile.pile->transform().GetChild(i);
    if (auto* rect = icon->gameObject().GetComponent<engine::ui::RectTransform>())
      (*pile.positions)[static_cast<size_t>(i)] = rect->anchoredPosition();
    (*pile.rotations)[static_cast<size_t>(i)] = icon->rotation();
  }
}

void RewardAnimation::Start() {
  Record({pileOfCoins.get(), &coinsAmount, &initialPosCoins, &initialRotationCoins});
  Record({pileOfJewelries.get(), &jewelriesAmount, &initialPosJewelries, &initialRotationJewelries});
  Record({pileOfLightnings.get(), &lightningsAmount, &initialPosLightnings, &initialRotationLightnings});
}

void RewardAnimation::CountCoins() {
  FlyOut({pileOfCoins.get(), &coinsAmount, &initialPosCoins, &initialRotationCoins}, destinationCoins.get(), kCoinScale);
}

void RewardAnimation::CountJewelries() {
  FlyOut({pileOfJewelries.get(), &jewelriesAmount, &initialPosJewelries, &initialRotationJewelries},
         destinationJewelries.get(), kJewelScale);
}

void RewardAnimation::CountLightnings() {
  FlyOut({pileOfLightnings.get(), &lightningsAmount, &initialPosLightnings, &initialRotationLightnings},
         destinationLightnings.get(), kLightningScale);
}

void RewardAnimation::FlyOut(const Pile& pile, const engine::ui::RectTransform* destination, float iconScale) {
  if (!pile.pile || !destination) {
    engine::Log::Warning("RewardAnimation: a pile or its destination is not set, nothing flies");
    return;
  }
  // Read once per fly-out, so icons head for where the counter was at the start even if it moves
  // meanwhile.
  const Vector3 target = destination->WorldCenter();
  // Each fly-out gets its own counter, kept alive by the completion callbacks that share it.
  auto restore = std::make_shared<Restore>();
  const engine::Ref<RewardAnimation> self(this);
  std::vector<engine::Vector2>* positions = pile.positions;
  std::vector<engine::Quaternion>* rotations = pile.rotations;
  // Start offset of the current icon, growing by 0.05 s: 0 for the first, 0.5 for the eleventh.
  // The pop-out tweens ignore it, so the whole pile bursts at once and then leaves one by one.
  float d = 0.0f;
  for (engine::Transform* icon : pile.pile->transform().children()) {
    auto* rect = icon->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) continue;
    const float dx = engine::Random::Range(-kSpread, kSpread);
    const float dy = engine::Random::Range(-kSpread, kSpread);
    engine::DOScale(*icon, iconScale, 0.3f).SetEase(engine::Ease::OutBack);
    engine::DOAnchorPos(*rect, rect->anchoredPosition() + engine::Vector2{dx, dy}, 0.3f).SetEase(engine::Ease::OutBack);
    // Begins at least 0.4 s in, after the 0.3 s pop-out has ended, so the two position tweens do
    // not overlap. The first icon travels from 0.4 to 0.8 s, the eleventh from 0.9 to 1.3 s.
    engine::DOMove(*icon, target, 0.4f).SetDelay(d + 0.4f).SetEase(engine::Ease::OutQuad);
    engine::DORotate(*icon, Vector3::Zero(), 0.5f).SetDelay(d).SetEase(engine::Ease::Flash);
    const engine::Ref<engine::ui::RectTransform> iconRect(rect);
    // Shrinking starts 0.5 s after arrival: the first icon from 1.3 to 1.6 s.
    engine::DOScale(*icon, 0.0f, 0.3f)
        .SetDelay(d + 1.3f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self, iconRect, restore, positions, rotations] {
          engine::ui::RectTransform* r = iconRect.get();
          // The icons end in child order, so each takes its own resting pose back.
          const auto i = static_cast<size_t>(restore->next++);
          // The counter has already moved on, so an icon that fails this check still uses up its
          // pose and the later ones keep theirs. The bound check covers a list shorter than the
          // pile.
          if (!self.get() || !r || i >= positions->size()) return;
          // Position and rotation are restored but the scale stays 0, so the icon waits unseen
          // until the next fly-out scales it up.
          r->SetAnchoredPosition((*positions)[i]);
          r->transform().SetRotation((*rotations)[i]);
        });
    // The 1.2 s delay is the same for each icon, not staggered by d. An even number of yoyo loops
    // ends at the size the pulse began with.
    if (engine::ui::Text* counter = gold.get())
      engine::DOScale(counter->transform(), 1.1f, 0.1f)
          .SetDelay(1.2f)
          .SetLoops(10, engine::LoopType::Yoyo)
          .SetEase(engine::Ease::InOutSine);
    d += kIconInterval;
  }
}

}  // namespace game
