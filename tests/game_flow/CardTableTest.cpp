/*
 * Checks the card table as the game manager serves it: index clamping, unlock flags and the
 * missing table. BootWithCards hands the table to the manager while the "Game" scene is built, so
 * a reload hands it over again.
 */
#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "content/cards/CardTables.h"

using namespace engine;

namespace {

struct CardTableTest : ::testing::Test {
  flowtest::FlowWorld game;
  std::shared_ptr<game::CardTable> table;

  game::GameManager& BootWithCards(bool withTable = true) {
    game.extraGame = [this, withTable](World& w, game::GameManager& manager) {
      if (!withTable) return;
      // The table is created once and kept, so after a reload the same object must show the
      // updated flags.
      if (!table) table = content::CreateCardTable(w);
      manager.cardTable = table;
    };
    game.Boot();
    return *game.manager();
  }
};

}  // namespace

TEST_F(CardTableTest, LookupsClampIntoTheTableAndStagesPastTheEndUseTheLastCard) {
  game::GameManager& manager = BootWithCards();
  ASSERT_EQ(manager.GetCardDataCount(), 15);
  const auto& cards = table->CardList();
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {2, 2}, {14, 14}, {100, 14}};
  // Addresses are compared: the manager must return the table's own entry, not a copy. Index 100
  // gives entry 14.
  for (auto [asked, expected] : cases) EXPECT_EQ(manager.GetCardData(asked), &cards[expected]) << asked;
  for (const game::CardData& card : cards) {
    ASSERT_EQ(card.Grades.size(), 4u);
    for (const game::Card& grade : card.Grades) {
      ASSERT_NE(grade.Sprite, nullptr);
      EXPECT_FALSE(grade.Sprite->texturePath.empty()) << grade.Sprite->path;
    }
  }
  EXPECT_EQ(cards[1].GetCardSprite(game::CardGrade::Premium)->name, "card_02_beach_premium");
  EXPECT_EQ(cards[14].GetCardSprite(game::CardGrade::Low)->name, "card_15_fair_low");
}

TEST_F(CardTableTest, UnlockFlagsFollowThePresenceOfTheGradesKeysAtEveryLoad) {
  game::GameManager& first = BootWithCards();
  EXPECT_FALSE(table->CardList()[0].Grades[1].isUnLocked);
  // Saving the key changes no flag by itself; the reload does. After it the reference `first` is
  // dead, so the checks go through the table.
  game::DiskCacheManager::Instance()->Save("card_01_meadow_middle", true);
  first.ReStart();
  game.world->RunFrames(2);
  EXPECT_TRUE(table->CardList()[0].Grades[1].isUnLocked) << "read again when the scene reloads";
  EXPECT_FALSE(table->CardList()[0].Grades[2].isUnLocked);
}

TEST_F(CardTableTest, NoTableGivesNoCardsAndTheErrorLine) {
  game::GameManager& manager = BootWithCards(false);
  LogCapture log;
  EXPECT_EQ(manager.GetCardDataCount(), 0);
  EXPECT_EQ(manager.GetCardData(0), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "GameManager: CardTable is missing or empty."));
}
