// The bottom banner ad and the screens under it, on the real game scene: with a banner on screen
// the start menu's buy buttons and the end-of-run panels' low buttons sit above it and take the
// player's taps; without one (no fill, hidden, destroyed) the layout is exactly as authored.
#include <gtest/gtest.h>

#include "ProgressWorld.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"
#include "game/flow/Collection.h"
#include "game/flow/CompletedPanel.h"
#include "game/flow/PremiumOffer.h"
#include "game/flow/UpgradeRow.h"

using engine::Rect;
using game::UpgradeRow;

namespace {

struct BannerLayoutTest : progresstest::ProgressWorld {
  UpgradeRow& Row(UpgradeRow::Kind kind) const {
    return *(kind == UpgradeRow::Kind::TeamSize ? ui().teamSizeRow.get() : ui().incomeRow.get());
  }
  static Rect ScreenRectOf(const engine::ui::Button& button) {
    return button.GetComponent<engine::ui::RectTransform>()->ScreenRect();
  }
  Rect BuyRect(UpgradeRow::Kind kind) const { return ScreenRectOf(*Row(kind).buyButton); }
  game::CompletedPanel& panel() const { return *ui().completedPanel->GetComponent<game::CompletedPanel>(); }

  /// Asks for the banner, as consent given does, and waits for it to show; the layout follows
  /// within the frame after.
  void LoadBanner() {
    adsManager().LoadBannerAd();
    ASSERT_TRUE(FramesUntil([&] { return adsManager().BannerHeightOnScreen() > 0; }, 200)) << "no banner on screen";
    Frames(1);
  }
  /// The run's end shows the interstitial that has loaded meanwhile: closed as a player would.
  void CloseInterstitial() {
    ASSERT_TRUE(FramesUntil([&] { return ads->showing() == engine::AdFormat::Interstitial; }, 10))
        << "no interstitial on screen";
    ads->CloseShowingAd();
    Frames(3);
  }
  /// The banner strip on screen, in pixels.
  Rect Strip() const {
    engine::GameObject* root = ads->bannerStrip();
    if (!root || !root->activeInHierarchy()) return {};
    engine::Transform* strip = root->transform().Find("Strip");
    return strip ? strip->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect() : Rect{};
  }
  /// `button` is clear of the banner strip and a tap on its centre reaches it.
  void ExpectClearAndTappable(const engine::ui::Button* button, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(button, nullptr);
    const Rect strip = Strip();
    ASSERT_GT(strip.height, 0) << "the banner is not drawn";
    EXPECT_GE(ScreenRectOf(*button).y, strip.y + strip.height) << "the button's bottom is under the banner";
    EXPECT_EQ(world->Service<engine::ui::EventSystem>().ButtonAt(ScreenRectOf(*button).center()), button);
  }
};

void ExpectSameRect(const Rect& a, const Rect& b, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
}

}  // namespace

TEST_F(BannerLayoutTest, WithTheBannerShownATapOnEitherBuyButtonBuysTheUpgrade) {
  for (const UpgradeRow::Kind kind : {UpgradeRow::Kind::TeamSize, UpgradeRow::Kind::Income}) {
    SCOPED_TRACE(kind == UpgradeRow::Kind::TeamSize ? "crowd" : "income");
    SaveInt("tesmSize", 1);
    SaveInt("incomeUpgrade", 0);
    SaveInt("coin", 100);
    Boot();
    const Rect rest = BuyRect(kind);
    LoadBanner();
    ASSERT_TRUE(adsManager().bannerView()->IsShowing());
    const Rect strip = Strip();
    ASSERT_LT(rest.y, strip.y + strip.height) << "the fault this guards against: the banner covers the authored button";
    ExpectClearAndTappable(Row(kind).buyButton.get(), "buy button");
    // The row rises by exactly the banner's height: nothing moves sideways or changes size.
    const Rect lifted = BuyRect(kind);
    EXPECT_NEAR(lifted.y - rest.y, adsManager().bannerView()->GetHeightInPixels(), 0.01f);
    EXPECT_EQ(lifted.x, rest.x);
    EXPECT_EQ(lifted.width, rest.width);

    ASSERT_TRUE(Tap(Row(kind).buyButton));
    EXPECT_FALSE(game().State) << "the tap did not start the run";
    if (kind == UpgradeRow::Kind::TeamSize) {
      EXPECT_EQ(crowd().TeamSize, 2);
    } else {
      EXPECT_EQ(game().IncomeUpgradeCount, 1);
    }
    EXPECT_LT(game().Coin, 100) << "the purchase was paid";
    EXPECT_EQ(ads->stats().bannersLoaded, 1);
  }
}

TEST_F(BannerLayoutTest, WithoutABannerOnScreenTheRowsStayExactlyWhereTheyAreAuthored) {
  Boot();
  const Rect crowdRest = BuyRect(UpgradeRow::Kind::TeamSize);
  const Rect incomeRest = BuyRect(UpgradeRow::Kind::Income);
  Seconds(0.5f);
  ExpectSameRect(BuyRect(UpgradeRow::Kind::TeamSize), crowdRest, "never asked for");

  struct Case {
    const char* name;
    bool filled;
    std::function<void(game::AdsManager&)> after;
  };
  const Case cases[] = {
      {"no fill", false, [](game::AdsManager&) {}},
      {"hidden", true, [](game::AdsManager& m) { m.HideAd(); }},
      {"destroyed", true, [](game::AdsManager& m) { m.DestroyBannerView(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    adSettings.fill(engine::AdFormat::Banner) = c.filled ? 1.0f : 0.0f;
    Boot();
    adsManager().LoadBannerAd();
    Seconds(0.5f);  // long past the network's answer
    if (c.filled) {
      ASSERT_GT(adsManager().BannerHeightOnScreen(), 0) << "the banner showed first";
      EXPECT_GT(BuyRect(UpgradeRow::Kind::TeamSize).y, crowdRest.y);
    } else {
      EXPECT_FALSE(adsManager().bannerView()->IsShowing());
      EXPECT_EQ(adsManager().bannerView()->GetHeightInPixels(), 0.0f);
    }
    c.after(adsManager());
    Frames(2);
    EXPECT_EQ(adsManager().BannerHeightOnScreen(), 0.0f);
    ExpectSameRect(BuyRect(UpgradeRow::Kind::TeamSize), crowdRest, "crowd row");
    ExpectSameRect(BuyRect(UpgradeRow::Kind::Income), incomeRest, "income row");
  }

  // A hidden banner shown again lifts the rows again.
  adSettings.fill(engine::AdFormat::Banner) = 1.0f;
  Boot();
  LoadBanner();
  adsManager().HideAd();
  Frames(2);
  ExpectSameRect(BuyRect(UpgradeRow::Kind::Income), incomeRest, "hidden");
  adsManager().ShowAd();
  Frames(2);
  ExpectClearAndTappable(Row(UpgradeRow::Kind::Income).buyButton.get(), "shown again");
}

TEST_F(BannerLayoutTest, TheLiftFollowsTheBannersHeightOnEveryScreenShape) {
  // The banner keeps its own canvas's scale; the HUD converts its pixels with the HUD's scale.
  for (const engine::Vector2 screen : {engine::Vector2{720, 1600}, engine::Vector2{1440, 2560}, engine::Vector2{1200, 1600}}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    Boot();
    world->input.screenSize = screen;
    world->input.safeArea = {0, 0, screen.x, screen.y};
    Frames(1);
    const Rect rest = BuyRect(UpgradeRow::Kind::TeamSize);
    LoadBanner();
    const Rect strip = Strip();
    EXPECT_NEAR(adsManager().bannerView()->GetHeightInPixels(), strip.height, 0.01f);
    EXPECT_NEAR(BuyRect(UpgradeRow::Kind::TeamSize).y - rest.y, strip.height, 0.05f);
    ExpectClearAndTappable(Row(UpgradeRow::Kind::TeamSize).buyButton.get(), "crowd");
    ExpectClearAndTappable(Row(UpgradeRow::Kind::Income).buyButton.get(), "income");
  }
}

TEST_F(BannerLayoutTest, TheEndOfRunPanelsLowButtonsSitAboveTheBanner) {
  // The character page: its next button, then with a full bar the decline.
  SaveFloat("fillAmount", 0.99f);
  Boot();
  LoadBanner();
  game().GameStart();
  game().Finish = true;
  game().WallCount = 1;
  crowd().CreateChibi(0);
  ASSERT_TRUE(ui().completedPanel->activeSelf());
  CloseInterstitial();
  Seconds(0.75f + 1.55f);
  ExpectClearAndTappable(panel().chibiClaimNoThanksButton.get(), "no thanks");
  ExpectClearAndTappable(panel().chibiClaimADButton.get(), "claim");
  ASSERT_TRUE(Tap(panel().chibiClaimNoThanksButton));
  AfterRestart();
  EXPECT_TRUE(Saved("RoccoisClear")) << "the decline reached the game";
  ExpectClearAndTappable(Row(UpgradeRow::Kind::TeamSize).buyButton.get(), "the new scene's crowd row");

  game().GameStart();
  game().Finish = true;
  game().WallCount = 1;
  crowd().CreateChibi(0);
  CloseInterstitial();
  Seconds(0.8f);
  ExpectClearAndTappable(panel().nextLevelButton_Chibi.get(), "next");

  // The card page's continue button and the premium offer's decline.
  SaveInt("stage", 2);
  Boot();
  LoadBanner();
  LandOnCard(70);
  Seconds(1.0f + 1.3f + 1.6f + 0.6f);
  ASSERT_TRUE(ui().premiumPanel->activeSelf());
  auto* offer = ui().premiumPanel->GetComponent<game::PremiumOffer>();
  ExpectClearAndTappable(offer->premiumNoThanksButton.get(), "premium no thanks");
  ExpectClearAndTappable(offer->premiumADButton.get(), "premium take");
  ASSERT_TRUE(Tap(offer->premiumNoThanksButton));
  Seconds(1.4f);
  ASSERT_TRUE(ui().completedPanel->activeSelf());
  ExpectClearAndTappable(panel().nextLevelButton_Illustration.get(), "continue");
  ASSERT_TRUE(Tap(panel().nextLevelButton_Illustration));
  EXPECT_TRUE(panel().completed_Chibi->activeSelf()) << "the continue reached the game";
}

TEST_F(BannerLayoutTest, TheSelectorsBuyButtonsAndTheCollectionsPageArrowsClearTheBanner) {
  SaveInt("coin", 1500);
  Boot();
  LoadBanner();

  ASSERT_TRUE(Tap(ui().ChibiSelectorButton));
  ASSERT_TRUE(FramesUntil([&] { return ui().chibiSelectPanel->activeSelf(); }, 200));
  auto* selector = game::ChibiSelector::Instance();
  ASSERT_NE(selector, nullptr);
  ASSERT_TRUE(Tap(selector->Slots()[2]->button));  // a locked runner shows the two buy buttons
  Frames(1);
  ExpectClearAndTappable(selector->ADButton.get(), "selector's ad unlock");
  ExpectClearAndTappable(selector->OpenButton.get(), "selector's coin buy");
  ASSERT_TRUE(Tap(selector->OpenButton));
  EXPECT_EQ(game().Coin, 500) << "the buy reached the game";
  ASSERT_TRUE(Tap(ui().ChibiSelectorClose));
  ASSERT_TRUE(FramesUntil([&] { return !ui().chibiSelectPanel->activeSelf(); }, 200));

  engine::Transform* open = ui().mainMenu->transform().Find("CollectionButton");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(Tap(open->gameObject().GetComponent<engine::ui::Button>()));
  auto* collection = world->FindObjectOfType<game::Collection>(true);
  ASSERT_NE(collection, nullptr);
  ASSERT_TRUE(collection->gameObject().activeSelf());
  Frames(1);
  ExpectClearAndTappable(collection->NextButton.get(), "collection's next page");
  ExpectClearAndTappable(collection->prevButton.get(), "collection's previous page");
  ASSERT_TRUE(Tap(collection->NextButton));
  EXPECT_EQ(collection->index, 1) << "the page turn reached the game";
}
