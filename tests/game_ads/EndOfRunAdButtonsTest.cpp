// Where the game's own panels ask for interstitials: the continue buttons at a run's end, spaced
// by the ad manager's 30-second timer; never a rewarded button beside them, never the start control.
#include <gtest/gtest.h>

#include <string>

#include "AdsWorld.h"
#include "content/ui/HudPanels.h"
#include "content/ui/RewardPanels.h"
#include "game/ads/AddAdToAllButtons.h"
#include "game/flow/BonusChibiOffer.h"
#include "game/flow/CompletedPanel.h"
#include "game/flow/PremiumOffer.h"

using engine::AdFormat;
using engine::LogCapture;

namespace {

// Boots the ad world with the HUD and the reward panels in its game scene. Tests press real
// buttons and then count lines in the ad log, which shows whether a press asked for an
// interstitial.
struct EndOfRunAdButtonsTest : ::testing::Test {
  adstest::AdsWorld game;
  content::Hud hud;
  content::RewardPanels panels;

  void SetUp() override {
    // Set before Boot(), which builds the scene with it. The HUD comes first because the reward
    // panels are placed on its canvas.
    game.extraGame = [this](engine::World& w) {
      hud = content::CreateHud(w);
      panels = content::CreateRewardPanels(w, *hud.canvas, nullptr);
    };
    game.Boot();
  }
  // Shows `button` with every panel and page above it, as the game opens them, and lets the
  // newly woken components start.
  void Reveal(engine::ui::Button& button) {
    // Goes from the button up to the root, where parent() is null. One inactive ancestor would be
    // enough to keep the button's components asleep.
    for (engine::Transform* t = &button.transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    game.Step();
  }
  // Waits for two separate conditions: the manager's timer, given 31 seconds of frames for its 30,
  // and then a loaded interstitial with no other ad on screen. ASSERT_TRUE returns from the
  // function it stands in, so this helper has to return void.
  void InterstitialDue() {
    ASSERT_TRUE(game.StepUntil([&] { return game.manager().FlagInterstitial(); }, 60 * 31));
    ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial) && !game.ads->showing(); }));
  }
  static int Shown(const LogCapture& log) { return adstest::Count(log, "Showing interstitial ad."); }
  // Counts a request whether or not an ad was loaded, so zero means that the press never reached
  // the ad manager. Shown() alone would also be zero when the ad was merely not ready.
  static int Asked(const LogCapture& log) { return Shown(log) + adstest::Count(log, "Interstitial ad is not ready yet."); }
};

TEST_F(EndOfRunAdButtonsTest, EveryContinueButtonShowsTheDueInterstitialAndRestartsTheTimer) {
  game::CompletedPanel& completed = *panels.completed;
  struct Case {
    const char* name;
    engine::ui::Button* button;
  };
  const Case cases[] = {{"card page's continue", completed.nextLevelButton_Illustration.get()},
                        {"character page's next", completed.nextLevelButton_Chibi.get()},
                        {"failure panel's retry", hud.retryButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.button, nullptr);
    Reveal(*c.button);
    InterstitialDue();
    // A new capture in each pass, so the expected count of 1 belongs to this button alone.
    LogCapture log;
    c.button->Click();
    EXPECT_EQ(Shown(log), 1);
    // Both are checked right after the click, with no frame between: the timer restarts on the
    // request and not when the ad is closed.
    EXPECT_FALSE(game.manager().FlagInterstitial());
    EXPECT_EQ(game.manager().ElapsedTime(), 0.0f);
    game.StepUntil([&] { return game.ads->showing().has_value(); }, 3);
    // The ad has to be closed here, because the next pass waits in InterstitialDue() until nothing
    // is showing.
    game.ads->CloseShowingAd();
    game.Step();
  }
}

TEST_F(EndOfRunAdButtonsTest, APressWithinThirtySecondsOfTheLastAdAsksForNone) {
  engine::ui::Button& next = *panels.completed->nextLevelButton_Illustration.get();
  Reveal(next);
  // An ad is loaded before the first press, so only the timer can be the reason for not asking.
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial); }));
  LogCapture log;
  next.Click();  // a second after start-up
  EXPECT_EQ(Asked(log), 0) << "not even the 'not ready' line";
  InterstitialDue();
  next.Click();
  EXPECT_EQ(Shown(log), 1);
  game.StepUntil([&] { return game.ads->showing().has_value(); }, 3);
  ASSERT_TRUE(game.ads->CloseShowingAd());
  // The next ad is loaded before the 29 seconds begin, so the refused press after them is again
  // due to the timer and not to a missing ad.
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial); }));
  game.Step(60 * 29);
  next.Click();
  EXPECT_EQ(Shown(log), 1) << "29 s after the last one";
  // 29 and 2 make 31 seconds, just past the limit of 30, so the same button now gets its ad.
  game.Step(60 * 2);
  next.Click();
  EXPECT_EQ(Shown(log), 2);
}

TEST_F(EndOfRunAdButtonsTest, TheRewardedButtonsAndTheStartControlNeverAsk) {
  game::CompletedPanel& completed = *panels.completed;
  engine::ui::Button* claim = completed.chibiClaimADButton.get();
  engine::ui::Button* premium = panels.premium->premiumADButton.get();
  engine::ui::Button* bonus = panels.bonus->bonusChibiADButton.get();
  for (engine::ui::Button* b : {claim, premium, bonus}) {
    ASSERT_NE(b, nullptr);
    // The tag marks a button as having a rewarded ad of its own; the check after it makes sure
    // that no interstitial is attached to it as well.
    EXPECT_EQ(b->gameObject().tag, game::AddAdToAllButtons::kAdButtonTag) << b->name();
    EXPECT_EQ(b->GetComponent<game::AddAdToAllButtons>(), nullptr) << b->name();
  }
  Reveal(*completed.nextLevelButton_Chibi.get());
  Reveal(*claim);
  // An interstitial is made due and loaded first. Otherwise the zero counts below would prove
  // nothing, since no button would have got an ad.
  InterstitialDue();
  LogCapture log;
  claim->Click();
  game.Step();
  EXPECT_EQ(Asked(log), 0) << "the claim, beside the next button";
  ASSERT_NE(hud.startButton, nullptr);
  EXPECT_EQ(hud.startButton->GetComponent<game::AddAdToAllButtons>(), nullptr);
  hud.startButton->Click();
  game.Step();
  EXPECT_EQ(Asked(log), 0) << "the start control";
  // The only AddAdToAllButtons of the game scene sit on the three continue buttons.
  std::vector<game::AddAdToAllButtons*> all;
  // The search has to cover inactive objects too, because this test reveals only some of the
  // panels that hold the three buttons.
  game.world->FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 3u);
}

}  // namespace
