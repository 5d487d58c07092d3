#pragma once
// Illustration cards: one per stage, each in four grades of the same picture. An unlocked grade
// is a save key named like the grade's sprite; the flags here are only a copy of those keys,
// rebuilt by LoadData whenever the game scene starts.

#include <cstdint>
#include <vector>

#include "engine/Resources.h"

namespace game {

enum class CardGrade : int32_t { Low = 0, Middle = 1, High = 2, Premium = 3 };

/// One grade of a card.
struct Card {
  const engine::Sprite* Sprite = nullptr;  ///< the picture; its name is the grade's save key
  bool isUnLocked = false;                 ///< copy of the save key's presence
};

/// One card: its four grades, indexed by CardGrade.
struct CardData {
  std::vector<Card> Grades;
  /// The grade's picture, or nullptr for a grade the card does not have.
  const engine::Sprite* GetCardSprite(CardGrade grade) const;
};

/// The ordered list of cards, one per stage; stages past the end use the last card.
class CardTable {
 public:
  std::vector<CardData> cardList;
  std::vector<CardData>& CardList() { return cardList; }
  const std::vector<CardData>& CardList() const { return cardList; }
  /// Every grade's flag from the save cache: unlocked exactly when its sprite's name is a key.
  void LoadData();
};

}  // namespace game
