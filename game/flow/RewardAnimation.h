#pragma once
// Flies piles of reward icons (coins, jewels, lightnings) to their counters: each icon pops out
// to a random spot near its pile, flies to the destination, straightens up, shrinks away and is
// put back where it rests, ready for the next time. The counter text pulses as the icons arrive.
//
// The resting poses are recorded before the first frame, so the component sits on an object that
// is active when the scene starts; the piles may lie in hidden panels. The three Count operations
// are bound in the scene.

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Ui.h"

namespace game {

class RewardAnimation final : public engine::Behaviour<RewardAnimation> {
 public:
  static constexpr float kCoinScale = 0.6f;
  static constexpr float kJewelScale = 0.6f;
  static constexpr float kLightningScale = 1.0f;
  static constexpr float kSpread = 200.0f;          ///< canvas units an icon pops out by, at most
  static constexpr float kIconInterval = 0.05f;     ///< seconds between icons

  engine::Ref<engine::GameObject> pileOfCoins;
  engine::Ref<engine::GameObject> pileOfJewelries;
  engine::Ref<engine::GameObject> pileOfLightnings;
  engine::Ref<engine::ui::Text> gold;  ///< the counter that pulses when icons arrive
  int32_t coinsAmount = 0;             ///< 0: the pile's child count; otherwise at least that
  int32_t jewelriesAmount = 0;
  int32_t lightningsAmount = 0;
  engine::Ref<engine::ui::RectTransform> destinationCoins;
  engine::Ref<engine::ui::RectTransform> destinationJewelries;
  engine::Ref<engine::ui::RectTransform> destinationLightnings;
  std::vector<engine::Vector2> initialPosCoins, initialPosJewelries, initialPosLightnings;
  std::vector<engine::Quaternion> initialRotationCoins, initialRotationJewelries, initialRotationLightnings;

  /// Records every icon's resting anchored position and world rotation.
  void Start() override;
  void CountCoins();
  void CountJewelries();
  void CountLightnings();

  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  struct Pile {
    engine::GameObject* pile;
    int32_t* amount;
    std::vector<engine::Vector2>* positions;
    std::vector<engine::Quaternion>* rotations;
  };
  static void Record(const Pile& pile);
  void FlyOut(const Pile& pile, const engine::ui::RectTransform* destination, float iconScale);
  /// Shared by the icons of one fly-out: the next resting pose to hand back.
  struct Restore {
    int next = 0;
  };
};

}  // namespace game
