// The start screen's upgrade rows on the real game scene: buying with coins and with a rewarded ad,
// the price and colour rules, both ends of the price tables, and the bonus-crowd offer.
#include <gtest/gtest.h>

#include "ProgressWorld.h"
#include "game/flow/BonusChibiOffer.h"
#include "game/flow/UpgradeRow.h"

using engine::Color;
using game::UpgradeRow;

namespace {

// Puts a row at a chosen level with a chosen purse, boots the game on that save, and follows a
// purchase through what the player sees, the live counters and the stored values. Prepare has to
// run before Boot, and the loops call it again each round because the save keeps what the round
// before bought. Both rows go through the same checks by their kind; they differ in where the
// level lives, since income keeps the number of upgrades, one less than the level shown. The last
// two tests turn to the offer panel and set the stage number instead.
struct UpgradeTest : progresstest::ProgressWorld {
  UpgradeRow& Row(UpgradeRow::Kind kind) const {
    return *(kind == UpgradeRow::Kind::TeamSize ? ui().teamSizeRow.get() : ui().incomeRow.get());
  }
  /// The level the row's kind keeps: team size, or income count + 1 (what the player sees).
  int Level(UpgradeRow::Kind kind) const {
    return kind == UpgradeRow::Kind::TeamSize ? crowd().TeamSize : game().IncomeUpgradeCount + 1;
  }
  // The keys must match the game's own letter for letter, or Prepare would fill a value that Boot
  // does not read.
  const char* LevelKey(UpgradeRow::Kind kind) const {
    return kind == UpgradeRow::Kind::TeamSize ? "tesmSize" : "incomeUpgrade";
  }
  /// Saves a row at `level` (as the player sees it) with `coins`.
  void Prepare(UpgradeRow::Kind kind, int level, int coins) {
    // Income is stored one lower than shown: level 26 is saved as 25, while team size 26 is saved
    // as 26.
    SaveInt(LevelKey(kind), kind == UpgradeRow::Kind::TeamSize ? level : level - 1);
    SaveInt("coin", coins);
  }
  std::string Price(UpgradeRow::Kind kind) const { return Row(kind).costText->text; }
  Color PriceColour(UpgradeRow::Kind kind) const { return Row(kind).costText->color; }
  bool Badge(UpgradeRow::Kind kind) const { return Row(kind).adBadge->activeSelf(); }
};

const char* KindName(UpgradeRow::Kind kind) { return kind == UpgradeRow::Kind::TeamSize ? "team size" : "income"; }

}  // namespace

TEST_F(UpgradeTest, ACoinPurchaseTakesThePriceSavesBothAndRedrawsTheRowWithoutStartingTheRun) {
  // Team size 1 costs 3, income level 1 costs 2; the next levels cost 10 and 6.
  struct Case {
    UpgradeRow::Kind kind;
    // Exactly the first price, so it doubles as the price text expected before the purchase and
    // leaves a purse of 0 after it.
    int coins;
    const char* nextPrice;
  };
  for (const Case c : {Case{UpgradeRow::Kind::TeamSize, 3, "10"}, Case{UpgradeRow::Kind::Income, 2, "6"}}) {
    SCOPED_TRACE(KindName(c.kind));
    Prepare(c.kind, 1, c.coins);
    Boot();
    EXPECT_EQ(Row(c.kind).levelText->text, "LEVEL : 1");
    EXPECT_EQ(Price(c.kind), std::to_string(c.coins));
    // Having just the price is enough: 3 coins against 3 still draws white, with no ad badge.
    EXPECT_EQ(PriceColour(c.kind), Color::White());
    EXPECT_FALSE(Badge(c.kind));
    // The redraw swaps the button's action between coins and ad. Were listeners added without
    // removing the old one, one tap would set off both.
    EXPECT_EQ(Row(c.kind).buyButton->onClick.listenerCount(), 1);

    ASSERT_TRUE(Tap(Row(c.kind).buyButton));
    EXPECT_FALSE(game().State) << "the row sits above the start control";
    EXPECT_TRUE(ui().mainMenu->activeSelf());
    EXPECT_EQ(Level(c.kind), 2);
    EXPECT_EQ(SavedInt(LevelKey(c.kind)), c.kind == UpgradeRow::Kind::TeamSize ? 2 : 1);
    EXPECT_EQ(game().Coin, 0);
    EXPECT_EQ(SavedInt("coin"), 0);
    EXPECT_EQ(ui().coin->text, "0");
    EXPECT_EQ(Row(c.kind).levelText->text, "LEVEL : 2");
    EXPECT_EQ(Price(c.kind), c.nextPrice);
    EXPECT_EQ(PriceColour(c.kind), Color::Red());
    EXPECT_TRUE(Badge(c.kind));
    EXPECT_EQ(Row(c.kind).buyButton->onClick.listenerCount(), 1) << "one listener, now the ad's";
    if (c.kind == UpgradeRow::Kind::TeamSize) {
      EXPECT_EQ(count(), 2) << "one more unit joins at once";
    }
  }
}

TEST_F(UpgradeTest, AnUnaffordableRowPlaysARewardedAdThatPaysOnlyWhenWatchedToTheEnd) {
  for (const UpgradeRow::Kind kind : {UpgradeRow::Kind::TeamSize, UpgradeRow::Kind::Income}) {
    for (const bool watched : {false, true}) {
      SCOPED_TRACE(std::string(KindName(kind)) + (watched ? ", watched" : ", left early"));
      Prepare(kind, 1, 1);  // below both first prices
      Boot();
      EXPECT_EQ(PriceColour(kind), Color::Red());
      EXPECT_TRUE(Badge(kind));
      ASSERT_TRUE(RewardedReady());
      ASSERT_TRUE(Tap(Row(kind).buyButton));
      FinishAd(watched);
      EXPECT_EQ(Level(kind), watched ? 2 : 1);
      EXPECT_EQ(game().Coin, 1) << "an ad takes no coins";
      EXPECT_EQ(SavedInt(LevelKey(kind)), kind == UpgradeRow::Kind::TeamSize ? (watched ? 2 : 1) : (watched ? 1 : 0));
      EXPECT_EQ(Row(kind).levelText->text, watched ? "LEVEL : 2" : "LEVEL : 1");
      EXPECT_FALSE(game().State);
    }
  }
}

// The last two levels of each table can be bought with coins when the row shows them as
// affordable; past the table the row shows "MAX" and takes no taps.
TEST_F(UpgradeTest, TheLastTwoLevelsOfEachTableAreBoughtWithCoinsThenTheRowShowsMax) {
  for (const UpgradeRow::Kind kind : {UpgradeRow::Kind::TeamSize, UpgradeRow::Kind::Income}) {
    SCOPED_TRACE(KindName(kind));
    // 40000 pays for both last levels: 40000 - 17320 leaves 22680, and 22680 - 20780 leaves 1900.
    Prepare(kind, 26, 40000);
    Boot();
    EXPECT_EQ(Price(kind), "17320");
    ASSERT_TRUE(Tap(Row(kind).buyButton));
    EXPECT_EQ(Level(kind), 27);
    EXPECT_EQ(game().Coin, 40000 - 17320);
    EXPECT_EQ(Price(kind), "20780");
    EXPECT_EQ(PriceColour(kind), Color::White()) << "22680 coins reach the last price";
    EXPECT_FALSE(Badge(kind));
    ASSERT_TRUE(Tap(Row(kind).buyButton));
    EXPECT_EQ(Level(kind), 28) << "the last price shown is a price that buys";
    EXPECT_EQ(game().Coin, 40000 - 17320 - 20780);
    EXPECT_EQ(SavedInt("coin"), 1900);
    EXPECT_EQ(Row(kind).levelText->text, "LEVEL : 28");
    EXPECT_EQ(Price(kind), "MAX");
    EXPECT_EQ(PriceColour(kind), Color::White());
    EXPECT_FALSE(Badge(kind));
    EXPECT_FALSE(Row(kind).buyButton->interactable);
    // With no next price to save for, the bar stands full.
    EXPECT_EQ(Row(kind).slider->value(), Row(kind).slider->maxValue());
    // Nothing is bought past the table, neither by a tap nor by a call.
    Tap(Row(kind).buyButton);
    // The direct call goes past the disabled button, so BuyWithCoins itself has to refuse at level
    // 28, where the table has no price.
    Row(kind).BuyWithCoins();
    EXPECT_EQ(Level(kind), 28);
    EXPECT_EQ(game().Coin, 1900);
  }
}

TEST_F(UpgradeTest, AtTheLastLevelWithTooFewCoinsTheAdBuysItAndTheRowShowsMax) {
  for (const UpgradeRow::Kind kind : {UpgradeRow::Kind::TeamSize, UpgradeRow::Kind::Income}) {
    SCOPED_TRACE(KindName(kind));
    // Level 27 is the last one with a price, and 100 coins keep the row on its ad.
    Prepare(kind, 27, 100);
    Boot();
    EXPECT_EQ(Price(kind), "20780");
    EXPECT_EQ(PriceColour(kind), Color::Red());
    EXPECT_TRUE(Badge(kind));
    ASSERT_TRUE(RewardedReady());
    ASSERT_TRUE(Tap(Row(kind).buyButton));
    FinishAd(true);
    EXPECT_EQ(Level(kind), 28);
    EXPECT_EQ(game().Coin, 100);
    EXPECT_EQ(Price(kind), "MAX");
    EXPECT_FALSE(Row(kind).buyButton->interactable);
  }
}

TEST_F(UpgradeTest, ABarFillsWithTheCoinsTowardsThePrice) {
  Prepare(UpgradeRow::Kind::TeamSize, 5, 105);  // team size 5 costs 210
  SaveInt("incomeUpgrade", 3);                  // income level 4 costs 40
  Boot();
  // 105 of 210 coins is half a bar; the same 105 against 40 would be more than two and a half bars
  // and is held at one.
  EXPECT_FLOAT_EQ(Row(UpgradeRow::Kind::TeamSize).slider->normalizedValue(), 0.5f);
  EXPECT_FLOAT_EQ(Row(UpgradeRow::Kind::Income).slider->normalizedValue(), 1.0f) << "clamped at the price";
  EXPECT_EQ(Row(UpgradeRow::Kind::Income).levelText->text, "LEVEL : 4");
}

TEST_F(UpgradeTest, EveryThirdStageOffersTheBonusCrowdWhoseDeclineShowsLate) {
  SaveFlag("ReviewCompleted");  // no store-review prompt over the offer at stage 3
  // 3 and 6 are multiples of three and show the panel; 4 makes sure the stage after an offer does
  // not.
  for (const int stage : {3, 4, 6}) {
    SCOPED_TRACE(stage);
    SaveInt("stage", stage);
    Boot();
    const bool offered = stage % 3 == 0;
    EXPECT_EQ(ui().bonusChibiPanel->activeSelf(), offered);
    if (!offered) continue;
    auto* offer = ui().bonusChibiPanel->GetComponent<game::BonusChibiOffer>();
    EXPECT_EQ(offer->bonusChibiImage->sprite, crowd().chibiTable->ChibiDatas()[0].Sprite);
    // Hidden after 1.4 seconds and shown 0.15 later: the two waits pin the decline button's delay
    // to that narrow window.
    Seconds(1.4f);
    EXPECT_FALSE(offer->bonusChibiNoThanksButton->gameObject().activeSelf());
    Seconds(0.15f);
    EXPECT_TRUE(offer->bonusChibiNoThanksButton->gameObject().activeSelf());
    ASSERT_TRUE(Tap(offer->bonusChibiNoThanksButton));
    EXPECT_FALSE(ui().bonusChibiPanel->activeSelf());
    EXPECT_FALSE(game().State) << "the offer's buttons never start the run";
    EXPECT_EQ(count(), 1);
  }
}

TEST_F(UpgradeTest, TheBonusCrowdAdAddsFiftyUnitsForThisRunOnly) {
  SaveFlag("ReviewCompleted");  // no store-review prompt over the offer
  SaveInt("stage", 3);
  Boot();
  auto* offer = ui().bonusChibiPanel->GetComponent<game::BonusChibiOffer>();
  ASSERT_TRUE(RewardedReady());
  ASSERT_TRUE(Tap(offer->bonusChibiADButton));
  FinishAd(true);
  EXPECT_FALSE(ui().bonusChibiPanel->activeSelf());
  // One unit from team size 1 and fifty from the ad. TeamSize stays 1, so the upgrade price does
  // not move and the restart builds a crowd of one again.
  EXPECT_EQ(count(), 51);
  EXPECT_EQ(crowd().TeamSize, 1);
  EXPECT_EQ(SavedInt("tesmSize"), -1) << "not saved";
  game().ReStart();
  AfterRestart();
  EXPECT_EQ(count(), 1);
}
