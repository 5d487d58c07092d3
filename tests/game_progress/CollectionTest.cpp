// The card collection on the real game scene: pages of three rows, "Stage N" labels, the four
// grade slots showing only the grades unlocked, unlocking by a rewarded ad, and the viewer.
#include <gtest/gtest.h>

#include <memory>

#include "ProgressWorld.h"
#include "game/flow/Collection.h"
#include "game/flow/Slot.h"
#include "game/flow/Slot_CardData.h"

using game::Collection;
using game::Slot;
using game::Slot_CardData;

namespace {

// Drives the collection screen through its real buttons and checks both what is drawn and what is
// saved. Each test boots a world on the fixture's in-memory store, opens the collection from the
// main menu, then reads rows and grade slots by zero-based position on the current page. Flags a
// test needs go into the store before the boot, and because the store outlives each world, a later
// boot sees what an earlier one saved.
struct CollectionTest : progresstest::ProgressWorld {
  Collection& collection() const { return *world->FindObjectOfType<Collection>(true); }
  Slot_CardData& row(int r) const { return *collection().slots[static_cast<size_t>(r)].get(); }
  Slot& slot(int r, int g) const { return *row(r).slots[static_cast<size_t>(g)].get(); }
  bool Shows(int r, int g) const {
    const Slot& s = slot(r, g);
    return s.girlImage->gameObject().activeSelf() && !s.Locked->activeSelf() && !s.ADButton->gameObject().activeSelf();
  }
  // Not the plain negation of Shows: a slot with a mixed look, such as the picture and the lock
  // both active, fails both helpers, so tests that check both catch it.
  bool LockedLook(int r, int g) const {
    const Slot& s = slot(r, g);
    return !s.girlImage->gameObject().activeSelf() && s.Locked->activeSelf() && s.ADButton->gameObject().activeSelf();
  }
  // Needs a booted world with the main menu on screen. A failed ASSERT here leaves only this
  // helper, so the calling test carries on.
  void Open() {
    engine::Transform* button = ui().mainMenu->transform().Find("CollectionButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Tap(button->gameObject().GetComponent<engine::ui::Button>()));
    ASSERT_TRUE(collection().gameObject().activeSelf());
    Frames(1);  // the slots wire their buttons before their first frame
  }
};

}  // namespace

TEST_F(CollectionTest, TheFirstPageShowsOnlyTheUnlockedGradesUnderStageLabels) {
  for (const char* key : {"card_01_meadow_low", "card_01_meadow_middle", "card_02_beach_high", "card_03_peaks_premium"})
    SaveFlag(key);
  Boot();
  Open();
  EXPECT_FALSE(game().State) << "the button is not the start control";
  ASSERT_EQ(collection().slots.size(), 3u);
  // MaxIndex is a page count, 15 / 3 = 5, so the last valid index is one less.
  EXPECT_EQ(collection().MaxIndex, 5) << "15 cards on 3 rows";
  EXPECT_EQ(row(0).stageText->text, "Stage 1");
  EXPECT_EQ(row(2).stageText->text, "Stage 3");
  // Rows are cards and columns are the grades low, middle, high, premium: card_02_beach_high is
  // [1][2].
  const bool unlocked[3][4] = {{true, true, false, false}, {false, false, true, false}, {false, false, false, true}};
  for (int r = 0; r < 3; ++r)
    for (int g = 0; g < 4; ++g) {
      SCOPED_TRACE(testing::Message() << "row " << r << " grade " << g);
      EXPECT_EQ(Shows(r, g), unlocked[r][g]);
      EXPECT_EQ(LockedLook(r, g), !unlocked[r][g]);
    }
  EXPECT_EQ(slot(1, 2).girlImage->sprite->name, "card_02_beach_high");
}

TEST_F(CollectionTest, PagesTurnWithinTheCardsAndRowsPastTheLastCardHide) {
  Boot();
  // A table of seven cards: pages of cards 1-3, 4-6 and 7 alone.
  auto seven = std::make_shared<game::CardTable>();
  seven->cardList.assign(game().cardTable->cardList.begin(), game().cardTable->cardList.begin() + 7);
  // The table is swapped before opening, leaving the original table's list uncut. Seven cards on
  // three rows round up to 3 pages.
  game().cardTable = seven;
  Open();
  EXPECT_EQ(collection().MaxIndex, 3);
  EXPECT_FALSE(collection().prevButton->interactable);
  Tap(collection().prevButton);
  // Called directly as well, so the lower bound is checked in the method itself and not only
  // through the disabled button.
  collection().PrePage();
  EXPECT_EQ(collection().index, 0) << "no page before the first";
  ASSERT_TRUE(Tap(collection().NextButton));
  EXPECT_EQ(row(0).stageText->text, "Stage 4");
  ASSERT_TRUE(Tap(collection().NextButton));
  // Page index 2 starts at card 2 * 3 + 1 = 7.
  EXPECT_EQ(row(0).stageText->text, "Stage 7");
  EXPECT_TRUE(row(0).gameObject().activeSelf());
  EXPECT_FALSE(row(1).gameObject().activeSelf());
  EXPECT_FALSE(row(2).gameObject().activeSelf());
  EXPECT_FALSE(collection().NextButton->interactable);
  collection().NextPage();
  EXPECT_EQ(collection().index, 2) << "no page after the last";
  // Closed and opened again, it starts over at the first page with every row back.
  ASSERT_TRUE(Tap(collection().BackButton));
  EXPECT_FALSE(collection().gameObject().activeSelf());
  Open();
  EXPECT_EQ(collection().index, 0);
  EXPECT_EQ(row(0).stageText->text, "Stage 1");
  EXPECT_TRUE(row(2).gameObject().activeSelf());
}

TEST_F(CollectionTest, AGradeUnlockedByAnAdShowsAtOnceAndStaysUnlocked) {
  // The order matters: the ad left early must save nothing, or the second pass would not find the
  // slot locked.
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "left early");
    Boot();
    Open();
    ASSERT_TRUE(LockedLook(1, 3));
    ASSERT_TRUE(RewardedReady());
    ASSERT_TRUE(Tap(slot(1, 3).ADButton));
    FinishAd(watched);
    EXPECT_EQ(Shows(1, 3), watched);
    EXPECT_EQ(Saved("card_02_beach_premium"), watched);
  }
  Boot();
  Open();
  EXPECT_TRUE(Shows(1, 3)) << "after the game started again";
}

TEST_F(CollectionTest, ATapOnALockedGradeDoesNothingAndOnAnUnlockedOneOpensTheViewer) {
  SaveFlag("card_01_meadow_low");
  Boot();
  Open();
  // The tap has to land, so the closed viewer shows that the slot ignored it rather than that the
  // finger missed.
  ASSERT_TRUE(Tap(slot(0, 1).SlotButton));
  EXPECT_FALSE(ui().illustrationPanel->activeSelf());
  ASSERT_TRUE(Tap(slot(0, 0).SlotButton));
  EXPECT_TRUE(ui().illustrationPanel->activeSelf());
  EXPECT_EQ(ui().illustration->sprite->name, "card_01_meadow_low");
  ASSERT_TRUE(Tap(ui().illustrationClose));
  EXPECT_FALSE(ui().illustrationPanel->activeSelf());
  EXPECT_TRUE(collection().gameObject().activeSelf()) << "back on the collection";
}
