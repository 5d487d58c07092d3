#pragma once
// The card collection screen: pages of card rows (one row per card, one slot per grade), with
// previous and next page buttons and a back button that closes the screen. Every time it is shown
// it starts again at the first page.
//
// The cards come from the game state's table in the game scene. A screen elsewhere (the home
// screen's CARDS tab, where there is no game state) is handed the table in `cardTable` and reads
// the table's unlocks from the save each time it is shown.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Ui.h"
#include "game/flow/CardTable.h"

namespace game {

class Slot_CardData;

class Collection final : public engine::Behaviour<Collection> {
 public:
  engine::Ref<engine::ui::Button> prevButton;
  engine::Ref<engine::ui::Button> NextButton;
  engine::Ref<engine::ui::Button> BackButton;
  /// "page / pages" between the arrows, when the screen has one.
  engine::Ref<engine::ui::Text> pageText;
  /// The rows of one page, gathered at creation (every active row below, in hierarchy order).
  std::vector<engine::Ref<Slot_CardData>> slots;
  int32_t index = 0;     ///< current page, from 0
  int32_t MaxIndex = 0;  ///< number of pages
  /// The cards when handed in; when empty, the game state's table.
  std::shared_ptr<CardTable> cardTable;

  /// Gathers the rows and wires the three buttons.
  void Awake() override;
  /// First page, the page count, and the rows drawn.
  void OnEnable() override;
  /// Draws the rows of page `index`; rows past the last card hide.
  void UpdateUI();
  void NextPage();
  void PrePage();
  /// The handed-in table, else the game state's, else nullptr.
  CardTable* Cards() const;

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  /// The page buttons look pressable only where they would turn a page.
  void ShowPageButtons();

};

}  // namespace game
