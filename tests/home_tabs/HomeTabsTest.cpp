// The home screen's RUNNERS and CARDS tabs as a player uses them, on the real "Loading", "Home"
// and "Game" scenes: a runner bought with the saved coins (once, saved, the header following), a
// purchase the coins do not cover, a runner unlocked by an ad, a choice made here worn in the next
// run, the cards the save holds, the viewer, and a notch that leaves the tabs less room. The home
// screen never creates the game's state, so the review prompt's marks stay as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "common/PhoneWorld.h"
#include "content/ads/ServiceObjects.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/HomeScene.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"
#include "game/flow/Collection.h"
#include "game/flow/GameManager.h"
#include "game/flow/IllustrationViewer.h"
#include "game/flow/ReviewKeys.h"
#include "game/flow/Slot.h"
#include "game/flow/Slot_CardData.h"
#include "game/flow/UIManager.h"
#include "game/scenes/HomeCrowd.h"
#include "game/scenes/HomeStatus.h"
#include "game/scenes/SceneController.h"
#include "save/MemorySaveStore.h"
#include "services/HouseAdNetwork.h"

namespace {

using engine::LogLevel;
using engine::ui::Button;

constexpr float kStep = 1.0f / 60.0f;
// Indexes into SceneController::Pairs, so they have to follow the order of the tabs there.
constexpr size_t kHomeTab = 0, kRunnersTab = 1, kCardsTab = 2;

using testworld::BuildAssets;

// One phone with its save, its world and its ad network. A test seeds the store, calls Boot, opens
// a tab and taps; then it reads both the objects on screen and the store, so a change that reaches
// only one of the two fails.
class HomeTabsTest : public ::testing::Test {
 protected:
  // Declared before the world and kept when the world is dropped, so a second Boot plays a restart
  // of the game on the same save.
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<platform::HouseAdNetwork> ads;  // after the world: destroyed first
  // Boot hands this to the new world, so a test that wants a notch must set it before calling
  // Boot.
  engine::Rect safeArea{0, 0, 1080, 1920};

  // The two resets are written out so that the event is cleared after both objects are gone. The
  // event is static: a handler left in it would still be there for the next test.
  ~HomeTabsTest() override {
    ads.reset();
    world.reset();
    game::AdsManager::OnRewardAdComplete.Clear();
  }

  // Writes to the store directly, past the running game's save cache, so the tests seed with it
  // before Boot. A change made during play goes through DiskCacheManager instead.
  void SaveInt(const char* key, int32_t value) { store.Save(key, engine::SaveValue(value), store.DefaultFile()); }
  void SaveFlag(const std::string& key) { store.Save(key, engine::SaveValue(true), store.DefaultFile()); }
  bool Saved(const std::string& key) { return store.KeyExists(key, store.DefaultFile()); }
  // A missing key reads as -1, so a check for 0 also shows that the key was written.
  int32_t SavedInt(const char* key) { return store.LoadOr(key, int32_t{-1}); }

  /// The first scene's services and the ad manager, then the home screen, one frame run.
  void Boot() {
    world = testworld::NewPhoneWorld(store, kStep, safeArea);
    engine::World& w = *world;
    platform::AdsStandInSettings settings;
    // Short times keep an ad within the frame limits of the tests: the countdown of 0.5 s is 30
    // steps of kStep, and the ad test allows 200 frames for it.
    settings.loadLatencySeconds = 0.1f;
    settings.rewardedCountdownSeconds = 0.5f;
    settings.pauseAroundShow = false;
    ads = std::make_unique<platform::HouseAdNetwork>(w, settings);
    // The network is in place before the scenes load and before the ad manager is created.
    w.ads = ads.get();
    content::RegisterGameScenes(w);
    w.LoadSceneImmediately(content::kLoadingSceneName);
    content::CreateAdsManager(w);
    w.LoadSceneImmediately(content::kHomeSceneName);
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Frames run one by one, with a wait for the ad network after each, so that its pending work
      // does not drift past the frame count a test asked for.
      world->RunFrames(1);
      ads->WaitIdle();
    }
  }
  // Looks before each frame and once more after the last: a condition that already holds costs no
  // frame, and one met by the final frame still counts.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  /// A finger down and up on the middle of `button`, through the event system; false when the
  /// button is hidden or something else is on top of it.
  bool Tap(const Button* button) {
    // The tap advances the game by way of Frames, so the ad network is waited for during a tap as
    // well.
    return testworld::TapButton(*world, button, [this] { Frames(1); });
  }
  bool Tap(const engine::Ref<Button>& button) { return Tap(button.get()); }

  // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
  // with the old tab open.
  void OpenTab(size_t tab) {
    auto* tabs = world->FindObjectOfType<game::SceneController>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(Tap(tabs->Pairs[tab].inactiveButton)) << "tab " << tab;
  }
  // This and the accessors below look their object up on every call, so they stay right after a
  // second Boot. They dereference it unchecked and need the home scene to be loaded.
  game::ChibiSelector& selector() const { return *world->FindObjectOfType<game::ChibiSelector>(); }
  game::ChibiSlot& slot(int i) const { return *selector().Slots()[static_cast<size_t>(i)].get(); }
  game::Collection& collection() const { return *world->FindObjectOfType<game::Collection>(true); }
  std::string HeaderCoins() const { return world->Find("coin")->GetComponent<engine::ui::Text>()->text; }
  engine::Transform& Notice() const {
    return world->FindObjectOfType<game::HomeStatus>()->notifyMessage.get()->transform();
  }
  const engine::Sprite* Runner(int i) const {
    return selector().chibiTable->ChibiDatas()[static_cast<size_t>(i)].Sprite;
  }
  /// Every runner of the home crowd wears `sprite`.
  bool HomeCrowdWears(const engine::Sprite* sprite) const {
    auto* crowd = world->FindObjectOfType<game::HomeCrowd>();
    auto* driver = crowd ? crowd->formation.get() : nullptr;
    // No crowd, or a crowd without units, counts as not wearing the sprite; otherwise the loop
    // would pass without having looked at a single runner.
    if (!driver || driver->spawnedUnits().empty()) return false;
    for (const auto& unit : driver->spawnedUnits())
      if (unit.get()->GetComponentInChildren<engine::SpriteRenderer>(true)->sprite != sprite) return false;
    return true;
  }
};

}  // namespace

TEST_F(HomeTabsTest, ARunnerBoughtOnHomeCostsItsPriceOnceIsSavedAndTheHeaderFollows) {
  SaveInt("coin", 1500);
  engine::LogCapture log;
  Boot();
  EXPECT_EQ(HeaderCoins(), "1500");
  OpenTab(kRunnersTab);
  ASSERT_EQ(selector().Slots().size(), 12u);
  EXPECT_FALSE(slot(0).IsLocked());
  EXPECT_TRUE(slot(2).IsLocked());
  EXPECT_EQ(selector().selectedBorder->transform().parent(), &slot(0).transform()) << "the worn runner is marked";
  EXPECT_FALSE(selector().OpenButton->gameObject().activeSelf());

  ASSERT_TRUE(Tap(slot(2).button));
  EXPECT_EQ(SavedInt("selectedChibi"), 0) << "a locked runner is only offered";
  EXPECT_EQ(selector().costTxt->text, "1000");
  ASSERT_TRUE(Tap(selector().OpenButton));
  // 1500 coins less the first price of 1000 leave 500. The next price is 200 higher, and chibiOpen
  // is where the save keeps it.
  EXPECT_EQ(SavedInt("coin"), 500);
  EXPECT_TRUE(Saved("Hoppy"));
  EXPECT_EQ(SavedInt("chibiOpen"), 1200);
  EXPECT_EQ(SavedInt("selectedChibi"), 2) << "the bought runner is worn";
  EXPECT_EQ(HeaderCoins(), "500");
  EXPECT_EQ(selector().costTxt->text, "1200");
  EXPECT_FALSE(slot(2).IsLocked());
  EXPECT_FALSE(Tap(selector().OpenButton)) << "the buy buttons go with the lock: no second charge";
  Frames(2);
  EXPECT_TRUE(HomeCrowdWears(Runner(2)));

  // The next runner costs more than is left: nothing changes.
  ASSERT_TRUE(Tap(slot(3).button));
  // The tap on a locked slot has brought the buy button back, even though the 500 coins left do
  // not cover the 1200 it asks.
  ASSERT_TRUE(Tap(selector().OpenButton));
  EXPECT_EQ(SavedInt("coin"), 500);
  EXPECT_FALSE(Saved("Skye"));
  EXPECT_EQ(HeaderCoins(), "500");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_FALSE(log.Contains("no ChibiManager")) << "a scene without the game's crowd is not a fault";

  // Booted again on the same save: the purchase is all there.
  ads.reset();
  // The old world goes here, after its ad network. Left to the assignment in Boot, it would still
  // exist while the new world is being built.
  world.reset();
  Boot();
  EXPECT_EQ(HeaderCoins(), "500");
  EXPECT_FALSE(slot(2).IsLocked());
  EXPECT_EQ(selector().costTxt->text, "1200");
}

TEST_F(HomeTabsTest, WithTooFewCoinsTheNoticeShowsAndNothingChanges) {
  // One coin short of the first price of 1000, so a comparison off by one would let the purchase
  // through.
  SaveInt("coin", 999);
  Boot();
  OpenTab(kRunnersTab);
  ASSERT_TRUE(Tap(slot(1).button));
  ASSERT_TRUE(Tap(selector().OpenButton));
  EXPECT_EQ(Notice().gameObject().GetComponent<engine::ui::Text>()->text, "Not enough coin");
  // After 20 frames, a third of a second, the notice must be past half its size; after 150 more,
  // 2.5 seconds, it must have shrunk to nearly nothing.
  Frames(20);
  EXPECT_GT(Notice().localScale().x, 0.5f) << "the notice grows in";
  EXPECT_EQ(SavedInt("coin"), 999);
  EXPECT_FALSE(Saved("Rocco"));
  // The price key is absent until a runner is bought with coins, so a missing key means that the
  // price is still the first one.
  EXPECT_FALSE(Saved("chibiOpen"));
  EXPECT_EQ(SavedInt("selectedChibi"), 0);
  EXPECT_TRUE(slot(1).IsLocked());
  EXPECT_EQ(HeaderCoins(), "999");
  EXPECT_TRUE(selector().OpenButton->gameObject().activeSelf()) << "still offered";
  Frames(150);
  EXPECT_LT(Notice().localScale().x, 0.01f) << "and goes again";
}

TEST_F(HomeTabsTest, AnAdOnHomeUnlocksTheTappedRunnerAndLeavesCoinsAndPrice) {
  SaveInt("coin", 1500);
  Boot();
  OpenTab(kRunnersTab);
  // The rewarded ad takes some frames to load after Boot. A tap before it can be shown would test
  // the missing ad and not the unlock.
  ASSERT_TRUE(FramesUntil([&] {
    auto ad = game::AdsManager::Instance()->HeldAd(engine::AdFormat::Rewarded);
    return ad && ad->CanShowAd();
  }, 600));
  ASSERT_TRUE(Tap(slot(4).button));
  ASSERT_TRUE(Tap(selector().ADButton));
  ASSERT_TRUE(FramesUntil([&] { return ads->showing() == engine::AdFormat::Rewarded; }, 10));
  // The ad may be closed once its countdown has brought up the close button. The three frames
  // after the close give the reward time to reach the selector and the save.
  ASSERT_TRUE(FramesUntil([&] { return ads->closeVisible(); }, 200));
  ads->CloseShowingAd();
  Frames(3);
  EXPECT_TRUE(Saved("Juno"));
  EXPECT_FALSE(slot(4).IsLocked());
  EXPECT_EQ(SavedInt("selectedChibi"), 4);
  EXPECT_EQ(SavedInt("coin"), 1500);
  EXPECT_FALSE(Saved("chibiOpen"));
  EXPECT_EQ(HeaderCoins(), "1500");
}

TEST_F(HomeTabsTest, ARunnerChosenOnHomeIsWornByTheNextRun) {
  // A runner is unlocked by a true flag saved under its own name; Skye is the runner in slot 3.
  SaveFlag("Skye");
  Boot();
  OpenTab(kRunnersTab);
  ASSERT_TRUE(Tap(slot(3).button));
  EXPECT_EQ(SavedInt("selectedChibi"), 3);
  EXPECT_EQ(selector().selectedBorder->transform().parent(), &slot(3).transform());
  Frames(2);
  EXPECT_TRUE(HomeCrowdWears(Runner(3))) << "the home crowd changes at once";
  // Fetched while the home scene is still loaded, since Runner goes through that scene's selector.
  // The game scene's units are compared with this same sprite by address.
  const engine::Sprite* skye = Runner(3);

  OpenTab(kHomeTab);
  ASSERT_TRUE(Tap(world->Find("PlayButton")->GetComponent<Button>()));
  // The way from the play button to the game scene takes a varying number of frames, so the test
  // waits for the scene's name, for 900 frames or 15 seconds at most.
  ASSERT_TRUE(FramesUntil([&] { return world->GetActiveScene().name() == content::kGameSceneName; }, 900));
  Frames(2);
  game::ChibiManager* crowd = game::ChibiManager::TryInstance(*world);
  ASSERT_NE(crowd, nullptr);
  EXPECT_EQ(game::ChibiSelector::Instance()->index, 3);
  EXPECT_EQ(game::ChibiSelector::Instance()->CurrentChibiSprite(), skye);
  engine::Transform* units = crowd->chibiParent.get();
  // With no units the loop below would pass without checking anything.
  ASSERT_TRUE(units && units->childCount() > 0);
  for (engine::Transform* u : units->children())
    EXPECT_EQ(u->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true)->sprite, skye);
}

TEST_F(HomeTabsTest, TheCardsTabShowsTheCardsTheSaveHoldsAndOpensTheWonOnes) {
  // In a card's key the number is the stage and the last word the grade, which is the column of
  // its slot: low 0, middle 1, high 2, premium 3.
  SaveFlag("card_01_meadow_low");
  SaveFlag("card_01_meadow_premium");
  SaveFlag("card_03_peaks_middle");
  Boot();
  OpenTab(kCardsTab);
  game::Collection& cards = collection();
  ASSERT_EQ(cards.slots.size(), 2u);
  const size_t count = cards.Cards()->CardList().size();
  // Two entries of the card list share a page, rounded up: five entries would give (5 + 1) / 2 = 3
  // pages.
  EXPECT_EQ(cards.MaxIndex, static_cast<int32_t>((count + 1) / 2));
  EXPECT_EQ(cards.pageText->text, "1 / " + std::to_string(cards.MaxIndex));
  auto grade = [&](int row, int g) -> game::Slot& { return *cards.slots[static_cast<size_t>(row)]->slots[static_cast<size_t>(g)].get(); };
  // A won grade needs both signs, the lock hidden and the picture shown; a slot showing neither is
  // not taken for a won one.
  auto won = [&](int row, int g) { return !grade(row, g).Locked->activeSelf() && grade(row, g).girlImage->gameObject().activeSelf(); };
  EXPECT_EQ(cards.slots[0]->stageText->text, "Stage 1");
  EXPECT_EQ(cards.slots[1]->stageText->text, "Stage 2");
  // Rows are stages 1 and 2, columns the grades. The save holds stage 1's low and premium cards
  // and nothing of stage 2; its third card belongs to the next page.
  const bool page1[2][4] = {{true, false, false, true}, {false, false, false, false}};
  for (int r = 0; r < 2; ++r)
    for (int g = 0; g < 4; ++g) EXPECT_EQ(won(r, g), page1[r][g]) << "row " << r << " grade " << g;

  // The same two row objects are filled again for the next page, so row 0 now stands for stage 3,
  // whose middle card is in column 1.
  ASSERT_TRUE(Tap(cards.NextButton));
  EXPECT_EQ(cards.slots[0]->stageText->text, "Stage 3");
  EXPECT_TRUE(won(0, 1));
  EXPECT_FALSE(won(0, 0));
  EXPECT_EQ(cards.pageText->text, "2 / " + std::to_string(cards.MaxIndex));

  // A won grade opens large in the home screen's viewer; the close button hides it again.
  ASSERT_TRUE(Tap(grade(0, 1).SlotButton));
  game::IllustrationViewer& viewer = *game::IllustrationViewer::TryInstance(*world);
  ASSERT_TRUE(viewer.illustrationPanel->activeSelf());
  EXPECT_EQ(viewer.illustration->sprite, grade(0, 1).card->Sprite);
  EXPECT_EQ(viewer.illustration->sprite->name, "card_03_peaks_middle");
  ASSERT_TRUE(Tap(viewer.illustrationClose));
  EXPECT_FALSE(viewer.illustrationPanel->activeSelf());
  // A locked one opens nothing.
  ASSERT_TRUE(Tap(grade(0, 0).SlotButton));
  EXPECT_FALSE(viewer.illustrationPanel->activeSelf());

  // A grade won since the tab was last shown (the finish writes through the save cache) is shown
  // as won the next time, from the first page.
  game::DiskCacheManager::Instance()->Save("card_02_beach_high", true);
  OpenTab(kHomeTab);
  OpenTab(kCardsTab);
  EXPECT_EQ(cards.slots[0]->stageText->text, "Stage 1");
  // Stage 2 is row 1 of the first page, and high is column 2.
  EXPECT_TRUE(won(1, 2));
}

TEST_F(HomeTabsTest, TheHomeScreenMakesNoGameStateAndLeavesTheReviewMarksAlone) {
  SaveInt("stage", 3);
  SaveInt("coin", 2000);
  engine::LogCapture log;
  Boot();
  OpenTab(kRunnersTab);
  ASSERT_TRUE(Tap(slot(1).button));
  ASSERT_TRUE(Tap(selector().OpenButton));
  // The first runner is unlocked from the start, so this tap is a plain choice and costs nothing.
  // The 2000 coins therefore end at 1000, one purchase less.
  ASSERT_TRUE(Tap(slot(0).button));
  OpenTab(kCardsTab);
  ASSERT_TRUE(Tap(collection().NextButton));
  OpenTab(kHomeTab);
  Frames(30);
  // Checked after a purchase, a choice and a visit to every tab, so none of these may bring one of
  // the three managers into being.
  EXPECT_EQ(game::GameManager::TryInstance(*world), nullptr);
  EXPECT_EQ(game::UIManager::TryInstance(*world), nullptr);
  EXPECT_EQ(game::ChibiManager::TryInstance(*world), nullptr);
  for (const std::string& key : {game::ReviewKeys::FirstAttempt(3), game::ReviewKeys::FirstAttempt(7),
                                 std::string(game::ReviewKeys::ReviewCompleted),
                                 std::string(game::ReviewKeys::Stage4ReviewDeclined)})
    EXPECT_FALSE(Saved(key)) << key;
  EXPECT_EQ(SavedInt("coin"), 1000);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(HomeTabsTest, UnderANotchTheTabsKeepTheirPiecesApartAndInsideTheRoom) {
  // A notch of 140 pixels and a home bar of 70 leave the tabs 210 pixels less height.
  safeArea = {0, 70, 1080, 1920 - 210};
  // Too few for the first price of 1000, so the tap on the buy button must end in the notice,
  // which shows that nothing covered the button.
  SaveInt("coin", 300);
  Boot();
  OpenTab(kRunnersTab);
  // The buy and ad buttons show only while a locked runner is on offer, so one is picked before
  // their places are measured.
  ASSERT_TRUE(Tap(slot(1).button));
  auto screen = [](const engine::GameObject& o) { return o.GetComponent<engine::ui::RectTransform>()->ScreenRect(); };
  const engine::Rect room = screen(*world->Find("RunnersPanelSlot"));
  // Half a pixel of slack on each side absorbs rounding in the layout.
  auto inside = [&](const engine::Rect& r) {
    return r.x >= room.x - 0.5f && r.y >= room.y - 0.5f && r.x + r.width <= room.x + room.width + 0.5f &&
           r.y + r.height <= room.y + room.height + 0.5f;
  };
  // Two rectangles are apart when one ends before the other begins on either axis. Shared edges
  // pass: one ending at x = 500 and one starting there do not overlap.
  auto apart = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
  };
  const engine::Rect card = screen(*world->Find("Card"));
  const engine::Rect buy = screen(selector().OpenButton->gameObject());
  const engine::Rect ad = screen(selector().ADButton->gameObject());
  const engine::Rect more = screen(*world->Find("MoreButton"));
  for (const engine::Rect& r : {card, buy, ad, more}) EXPECT_TRUE(inside(r));
  for (const engine::Rect& r : {buy, ad, more}) EXPECT_TRUE(apart(card, r));
  EXPECT_TRUE(apart(buy, ad));
  ASSERT_TRUE(Tap(selector().OpenButton)) << "the buy button takes its tap";
  EXPECT_EQ(Notice().gameObject().GetComponent<engine::ui::Text>()->text, "Not enough coin");

  OpenTab(kCardsTab);
  const engine::Rect cardsRoom = screen(*world->Find("CardsPanelSlot"));
  const engine::Rect next = screen(collection().NextButton->gameObject());
  const engine::Rect lastRow = screen(collection().slots.back()->gameObject());
  EXPECT_TRUE(apart(next, lastRow));
  // y counts upward from the bottom of the screen, as the home bar's 70 in safeArea.y shows, so
  // this keeps the button from sinking below the panel.
  EXPECT_GE(next.y, cardsRoom.y - 0.5f);
  EXPECT_TRUE(Tap(collection().NextButton));
  // The index counts from 0 and the page text from 1: one tap from the first page gives index 1,
  // page 2.
  EXPECT_EQ(collection().index, 1);
}
