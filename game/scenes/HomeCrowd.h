#pragma once
// The home screen's crowd: runners standing on the points of the formation driver beside it (the
// home scene uses a HexagonFormation), dressed in the character the player has chosen. The driver
// does nothing by itself, so this steps it every frame; units it spawns get the chosen runner's
// picture as they come. A runner chosen on the screen's selector dresses the whole crowd anew.

#include <cstddef>
#include <memory>

#include "engine/Resources.h"
#include "game/crowd/formations/ChibiFormation.h"
#include "game/flow/ChibiTable.h"

namespace game {

class ChibiSelector;

class HomeCrowd final : public engine::Behaviour<HomeCrowd> {
 public:
  /// The driver to step; when empty, the ChibiFormation on this object.
  engine::Ref<ChibiFormation> formation;
  /// The runner characters, for the chosen one's picture ("selectedChibi", clamped into the table).
  std::shared_ptr<ChibiTable> chibiTable;
  /// The screen's character selector, followed when the player picks a runner (may be empty).
  engine::Ref<ChibiSelector> selector;

  /// The chosen runner's picture; the template's own picture when there is no table or choice.
  const engine::Sprite* runner() const { return runner_; }

  /// Listens to the selector.
  void Awake() override;
  void Start() override;
  void Update() override;
  void RemapRefs(const engine::RefRemap& remap) override {
    remap(formation);
    remap(selector);
  }

 private:
  void Dress(ChibiFormation& driver);
  const engine::Sprite* runner_ = nullptr;
  size_t dressed_ = 0;  // units of the driver's list already wearing runner_
};

}  // namespace game
