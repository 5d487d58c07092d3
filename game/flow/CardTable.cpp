/*
 * Finds a card's picture by grade and rebuilds the unlock flags from the save cache.
 */
#include "game/flow/CardTable.h"

#include "game/core/DiskCacheManager.h"

namespace game {

const engine::Sprite* CardData::GetCardSprite(CardGrade grade) const {
  // A negative grade turns into a huge size_t, so the single comparison below rejects both ends.
  const auto index = static_cast<size_t>(grade);
  return index < Grades.size() ? Grades[index].Sprite : nullptr;
}

void CardTable::LoadData() {
  DiskCacheManager* cache = DiskCacheManager::Instance();
  if (!cache) {
    engine::Log::Warning("CardTable: DiskCacheManager not found, every grade reads as locked");
  }
  for (CardData& card : cardList) {
    for (Card& grade : card.Grades) grade.isUnLocked = cache && grade.Sprite && cache->KeyExists(grade.Sprite->name);
  }
}

}  // namespace game
