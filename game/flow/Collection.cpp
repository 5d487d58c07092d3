/*
 * Pages a card table through a fixed set of row objects. Awake gathers the rows and wires the
 * buttons, and it has to run before OnEnable, which derives the page count from the number of
 * rows. The page buttons move index within that count and redraw through UpdateUI. Counting and
 * drawing both fetch the table through Cards, so an absent table gives zero pages and hidden rows.
 */
#include "game/flow/Collection.h"

#include <string>

#include "engine/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/Slot_CardData.h"

namespace game {

void Collection::RemapRefs(const engine::RefRemap& remap) {
  remap(prevButton);
  remap(NextButton);
  remap(BackButton);
  remap(pageText);
  for (engine::Ref<Slot_CardData>& row : slots) remap(row);
}

void Collection::Awake() {
  std::vector<Slot_CardData*> rows;
  gameObject().GetComponentsInChildren(rows);
  slots.clear();
  for (Slot_CardData* row : rows) slots.emplace_back(row);
  if (slots.empty()) engine::Log::Error("Collection: no card rows below the screen, nothing can be shown");
  const engine::Ref<Collection> self(this);
  if (engine::ui::Button* b = prevButton.get())
    b->onClick.AddListener([self] {
      if (Collection* c = self.get()) c->PrePage();
    });
  if (engine::ui::Button* b = NextButton.get())
    b->onClick.AddListener([self] {
      if (Collection* c = self.get()) c->NextPage();
    });
  if (engine::ui::Button* b = BackButton.get())
    b->onClick.AddListener([self] {
      if (Collection* c = self.get()) c->gameObject().SetActive(false);
    });
}

CardTable* Collection::Cards() const {
  if (cardTable) return cardTable.get();
  const GameManager* game = GameManager::TryInstance(world());
  return game ? game->cardTable.get() : nullptr;
}

void Collection::OnEnable() {
  index = 0;
  // A handed-in table has no game state to read its unlocks at the scene's load: the screen reads
  // them itself, so grades won in the runs since the table was last read show as won.
  if (cardTable) cardTable->LoadData();
  const CardTable* table = Cards();
  const int32_t cards = table ? static_cast<int32_t>(table->CardList().size()) : 0;
  const auto rows = static_cast<int32_t>(slots.size());
  // Rounds up so that a partly filled last page counts: 10 cards on 4 rows give (10 + 3) / 4 = 3
  // pages. The test for rows also keeps the division away from zero.
  MaxIndex = rows > 0 ? (cards + rows - 1) / rows : 0;
  UpdateUI();
}

void Collection::UpdateUI() {
  CardTable* table = Cards();
  const int32_t cards = table ? static_cast<int32_t>(table->CardList().size()) : 0;
  const auto rows = static_cast<int32_t>(slots.size());
  for (int32_t r = 0; r < rows; ++r) {
    Slot_CardData* row = slots[static_cast<size_t>(r)].get();
    if (!row) continue;
    // With 4 rows and 10 cards, row 1 of page 2 shows card 1 + 4 * 2 = 9, while rows 2 and 3 reach
    // 10 and 11 and hide.
    const int32_t k = r + rows * index;
    if (k < cards) {
      // The row unlocks grades in the table's own records, so it takes them from the table itself.
      row->updateUI(k, table->CardList()[static_cast<size_t>(k)]);
      if (!row->gameObject().activeSelf()) row->gameObject().SetActive(true);
    } else {
      row->gameObject().SetActive(false);
    }
  }
  ShowPageButtons();
}

void Collection::NextPage() {
  // The last page is MaxIndex - 1. With no pages that is -1, so page 0 stays put as well.
  if (index >= MaxIndex - 1) return;
  ++index;
  UpdateUI();
}

void Collection::PrePage() {
  if (index <= 0) return;
  --index;
  UpdateUI();
}

void Collection::ShowPageButtons() {
  if (engine::ui::Button* b = prevButton.get()) b->interactable = index > 0;
  if (engine::ui::Button* b = NextButton.get()) b->interactable = index < MaxIndex - 1;
  if (engine::ui::Text* t = pageText.get())
    t->text = MaxIndex > 0 ? std::to_string(index + 1) + " / " + std::to_string(MaxIndex) : "";
}

}  // namespace game
