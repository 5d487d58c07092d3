#pragma once
// The card collection screen: pages of card rows (one row per card, one slot per grade), with
// previous and next page buttons and a back button that closes the screen. Every time it is shown
// it starts again at the first page.

#include <cstdint>
#include <vector>

#include "engine/Ui.h"

namespace game {

class Slot_CardData;

class Collection final : public engine::Behaviour<Collection> {
 public:
  engine::Ref<engine::ui::Button> prevButton;
  engine::Ref<engine::ui::Button> NextButton;
  engine::Ref<engine::ui::Button> BackButton;
  /// The rows of one page, gathered at creation (every active row below, in hierarchy order).
  std::vector<engine::Ref<Slot_CardData>> slots;
  int32_t index = 0;     ///< current page, from 0
  int32_t MaxIndex = 0;  ///< number of pages

  /// Gathers the rows and wires the three buttons.
  void Awake() override;
  /// First page, the page count, and the rows drawn.
  void OnEnable() override;
  /// Draws the rows of page `index`; rows past the last card hide.
  void UpdateUI();
  void NextPage();
  void PrePage();

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  /// The page buttons look pressable only where they would turn a page.
  void ShowPageButtons();
};

}  // namespace game
