/*
 * Turns a row of gates into one choice whenever it is enabled: what an earlier run hid or switched
 * off is restored, the bounds and chances are worked out once, and then each gate gets its kind
 * and value through its own setters. The values come from the global generator, so the order of
 * the draws matters for seeded runs.
 */
#include "game/stage/GateManager.h"

#include <algorithm>

#include "engine/Physics.h"
#include "engine/Random.h"
#include "game/flow/GameManager.h"
#include "game/stage/AdaptiveHazardDifficulty.h"

namespace game {

void GateManager::OnEnable() {
  for (const engine::Ref<Gate>& ref : gateList) {
    Gate* gate = ref.get();
    if (!gate) continue;
    if (!gate->gameObject().activeSelf()) gate->gameObject().SetActive(true);
    if (auto* box = gate->GetComponent<engine::BoxCollider>(); box && !box->enabled()) box->SetEnabled(true);
  }
  if (engine::Transform* zone = transform().Find("EnemyZone"); zone && !zone->gameObject().activeSelf())
    zone->gameObject().SetActive(true);
  InitializeGates();
}

void GateManager::InitializeGates() {
  // An empty list has no index to draw, so it leaves before touching the generator.
  if (gateList.empty()) return;
  const GateTuning tuning = GetGateTuning();
  const int index = engine::Random::Range(0, static_cast<int>(gateList.size()));
  for (const engine::Ref<Gate>& ref : gateList)
    if (Gate* gate = ref.get()) gate->multiply = false;
  if (Gate* chosen = gateList[static_cast<size_t>(index)].get()) chosen->multiply = true;
  // The draws interleave in list order (one per gate), so a seed gives the same choice everywhere.
  for (size_t i = 0; i < gateList.size(); ++i) {
    Gate* gate = gateList[i].get();
    if (!gate) continue;
    if (static_cast<int>(i) == index) {
      gate->SetMultiplyValue(RollMultiplyValue(tuning));
    } else {
      gate->SetAddValue(engine::Random::Range(tuning.addMinInclusive, tuning.addMaxExclusive));
    }
  }
}

GateTuning GateManager::GetGateTuning() const {
  GateTuning tuning{addMinInclusive, addMaxExclusive, multiplyMinInclusive, multiplyMaxExclusive, defaultX4Chance,
                    defaultX3Chance};
  if (!adaptToSuccessRate) return tuning;
  const GameManager* game = FindSceneGameManager(world());
  if (!game) return tuning;
  bool hasHistory = false;
  const float rate = AdaptiveHazardDifficulty::GetSuccessRate(game->Stage, hasHistory);
  if (!hasHistory) return tuning;

  // Ease runs opposite to the success rate and blends the hard end into the easy one. With the
  // default settings a rate of 0.5 gives a bonus of -6 + 0.5 * 14 = 1, so add gates draw from 11
  // to 36, with an x4 chance of 0.125 and an x3 chance of 0.4.
  const float ease = std::clamp(1.0f - rate, 0.0f, 1.0f);  // 1: the player never gets through
  const int32_t bonus =
      RoundHalfToEven(static_cast<float>(-hardAddPenalty) + ease * static_cast<float>(easyAddBonus + hardAddPenalty));
  // The lower bound stays at 1 or more and the upper one above it, so a large penalty can neither
  // make an add gate shrink the crowd nor leave the range empty.
  tuning.addMinInclusive = std::max(addMinInclusive + bonus, 1);
  tuning.addMaxExclusive = std::max(addMaxExclusive + bonus, tuning.addMinInclusive + 1);
  tuning.x4Chance = hardX4Chance + ease * (easyX4Chance - hardX4Chance);
  tuning.x3Chance = hardX3Chance + ease * (easyX3Chance - hardX3Chance);
  return tuning;
}

int32_t GateManager::RollMultiplyValue(const GateTuning& tuning) const {
  float p4 = 0;
  float p3 = 0;
  tuning.EffectiveChances(p4, p3);
  // One draw decides between the three outcomes. With chances 0.08 and 0.35, a value below 0.08
  // gives 4, one below 0.43 gives 3, and the rest go on to the plain roll.
  const float v = engine::Random::value();
  if (v < p4) return 4;
  if (v < p4 + p3) return 3;
  // Capping at 3 keeps the plain roll from adding to the x3 chance: bounds 1 and 4 become [1, 3),
  // so it gives 1 or 2. A minimum of 3 or more leaves no range and is returned as it is.
  const int32_t upper = std::min(tuning.multiplyMaxExclusive, int32_t{3});
  if (tuning.multiplyMinInclusive < upper) return engine::Random::Range(tuning.multiplyMinInclusive, upper);
  return tuning.multiplyMinInclusive;
}

GameManager* GateManager::FindSceneGameManager(engine::World& world) {
  return world.FindObjectOfType<GameManager>(true);
}

}  // namespace game
