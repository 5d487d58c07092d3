// The review prompt: when it shows (stage 3, then 7 after a no), what yes and no save, and how the
// store review starts or falls back to the store page.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "AdsWorld.h"
#include "content/ui/ReviewPrompt.h"
#include "game/core/DiskCacheManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/ReviewPanel.h"
#include "game/flow/StoreReview.h"
#include "services/LocalReviewService.h"

using engine::LogCapture;
using engine::LogLevel;
using platform::ReviewStandInSettings;

namespace {

constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.crowdrun.game";

// One player's save over several launches: Boot() replaces the world and the review service but
// keeps the store, so answers from an earlier launch count in the next. Set withService and
// settings before Boot(), which builds the service from them.
struct ReviewWorld {
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<platform::LocalReviewService> review;  // after the world: goes first
  ReviewStandInSettings settings;
  bool withService = true;
  engine::Ref<game::ReviewPanel> panel;

  ~ReviewWorld() { Shutdown(); }
  // The review service holds a reference to the world, so it is destroyed first, both here and
  // before Boot() makes a new world.
  void Shutdown() {
    review.reset();
    world.reset();
  }
  // Starts the game at the given stage. The stage is saved before the world exists because the
  // disk cache reads the file once, when it is created, and answers from memory afterwards.
  void Boot(int stage) {
    store.Save("stage", int32_t{stage}, "SaveFile.disk");
    Shutdown();
    world = std::make_unique<engine::World>();
    world->time.fixedStep = 1.0f / 60;
    world->saveStore = &store;
    world->resources.SetRoot(adstest::BuildAssets());
    if (withService) {
      review = std::make_unique<platform::LocalReviewService>(*world, settings);
      world->review = review.get();
    }
    world->RegisterScene("Loading", [](engine::World& w, engine::Scene&) {
      w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
      // Created in "Loading" and still reachable through AdsManager::Instance() once "Game" has
      // been loaded.
      auto& ads = w.CreateGameObject("AdsManager").AddComponent<game::AdsManager>();
      ads.isNewStart = false;  // resume ads on: the review must not trigger one
    });
    // Runs again on Restart(), so panel always refers to the review panel of the latest scene.
    world->RegisterScene("Game", [this](engine::World& w, engine::Scene&) {
      auto& manager = w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      panel = engine::Ref<game::ReviewPanel>(content::CreateReviewPanel(w, manager));
    });
    // "Loading" goes first so that the disk cache is there when the game manager starts and reads
    // the stage and the review keys.
    world->LoadSceneImmediately("Loading");
    world->LoadSceneImmediately("Game");
    world->RunFrames(1);
  }
  bool shown() const { return panel->gameObject().activeSelf(); }
  bool flag(const char* key) { return store.LoadOr(key, false); }
  // Reloads only the game scene, as after a lost run. The world, the disk cache and the review
  // service stay, unlike in Boot().
  void Restart() {
    world->LoadScene("Game");
    world->RunFrames(2);
  }
};

struct PromptCase {
  const char* name;
  int stage;
  bool completed;
  bool declined;
  bool retry;
  bool shown;
  const char* line;  // the one line written, or none
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class ReviewPrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(ReviewPrompt, ShowsOnlyOnTheFirstAttemptOfStageThreeOrSevenWhileAllowed) {
  const PromptCase& c = GetParam();
  ReviewWorld w;
  // The keys are stored before Boot() for the same reason as the stage: the cache wouldn't see a
  // row put into the file behind it later.
  if (c.completed) w.store.Save("ReviewCompleted", true, "SaveFile.disk");
  // The no given at stage 3 is kept under a key that says Stage4, and the log lines use the 4 as
  // well. The stage number that is compared is 3.
  if (c.declined) w.store.Save("Stage4_ReviewDeclined", true, "SaveFile.disk");
  // Gives "Stage3_FirstAttempt" for stage 3. The key is written on the first attempt, so finding
  // it at start means that this run is a retry.
  const std::string firstAttempt = "Stage" + std::to_string(c.stage) + "_FirstAttempt";
  if (c.retry) w.store.Save(firstAttempt, true, "SaveFile.disk");
  LogCapture log;
  w.Boot(c.stage);
  EXPECT_EQ(w.shown(), c.shown);
  int prompts = 0;
  // rfind with position 0 can match only at the start of the line, so this counts the lines that
  // begin with the prefix. It catches a second message that a search for the expected line would
  // miss.
  for (const engine::LogLine& l : log.lines()) prompts += l.text.rfind("UIManager: ", 0) == 0;
  EXPECT_EQ(prompts, c.line ? 1 : 0);
  if (c.line) {
    EXPECT_TRUE(log.Has(LogLevel::Info, c.line));
  }
  // The attempt is marked at stages 3 and 7 even when the prompt stays hidden, for example after a
  // completed review; stage 5 leaves no mark.
  EXPECT_EQ(w.store.KeyExists(firstAttempt, "SaveFile.disk"), c.stage == 3 || c.stage == 7);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReviewPrompt,
    ::testing::Values(
        PromptCase{"stage3_fresh", 3, false, false, false, true, "UIManager: Showing review panel at Stage 3"},
        PromptCase{"stage3_declined_before", 3, false, true, false, true, "UIManager: Showing review panel at Stage 3"},
        PromptCase{"stage3_completed", 3, true, false, false, false, "UIManager: Review panel not shown - User already completed review"},
        PromptCase{"stage3_retry", 3, false, false, true, false, "UIManager: Review panel not shown - Stage 3 is a retry"},
        PromptCase{"stage7_declined_at_3", 7, false, true, false, true, "UIManager: Showing review panel at Stage 7"},
        PromptCase{"stage7_not_declined", 7, false, false, false, false,
                   "UIManager: Review panel not shown at Stage 7 - User accepted at Stage 4"},
        PromptCase{"stage7_completed", 7, true, true, false, false, "UIManager: Review panel not shown - User already completed review"},
        PromptCase{"stage7_retry", 7, false, true, true, false, "UIManager: Review panel not shown - Stage 7 is a retry"},
        PromptCase{"stage5", 5, false, false, false, false, nullptr}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

TEST(ReviewFlow, NoAtThreeAsksAgainAtSevenAndNoThereEndsThePrompts) {
  LogCapture log;
  ReviewWorld w;
  w.Boot(3);
  ASSERT_TRUE(w.shown());
  // No frame runs after the click, so the panel has to close and the answer has to be stored
  // within it.
  w.panel->noBtn->Click();
  EXPECT_FALSE(w.shown());
  EXPECT_TRUE(w.flag("Stage4_ReviewDeclined"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "ReviewPanel: User declined at Stage 4, will show again at Stage 7"));
  w.Restart();  // lost the run: stage 3 again
  EXPECT_FALSE(w.shown());
  EXPECT_TRUE(log.Has(LogLevel::Info, "UIManager: Review panel not shown - Stage 3 is a retry"));

  // A new launch with the same store: the no from stage 3 is what lets the prompt appear here.
  w.Boot(7);
  ASSERT_TRUE(w.shown());
  w.panel->noBtn->Click();
  // A no at stage 7 sets the same key as a yes, so one flag ends the prompts for good.
  EXPECT_TRUE(w.flag("ReviewCompleted"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "ReviewPanel: User declined at Stage 7, won't show again"));
  EXPECT_EQ(w.review->requests(), 0);
}

TEST(ReviewFlow, YesAtThreeEndsThePromptsAndOpensTheReviewCardWithoutAnAppOpenAd) {
  LogCapture log;
  ReviewWorld w;
  w.Boot(3);
  ASSERT_TRUE(w.shown());
  w.panel->yesBtn->Click();
  EXPECT_FALSE(w.shown());
  // Stored at the press, before the review service has replied, so a failed review flow doesn't
  // bring the prompt back.
  EXPECT_TRUE(w.flag("ReviewCompleted"));
  game::AdsManager* ads = game::AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  // The review card takes the player out of the game, and coming back would count as a resume.
  // With all three markers set, that resume is treated as the return from an ad and opens no
  // app-open ad.
  EXPECT_TRUE(ads->isRewardAdShowing && ads->isInterstitialAdShowing && ads->isRewardedInterstitialAdShowing);
  w.world->RunFrames(4);
  ASSERT_TRUE(w.review->cardVisible());
  EXPECT_TRUE(log.Has(LogLevel::Info, "StoreReview: Review information obtained, launching the review flow"));
  w.review->Rate(5);  // back in the game: the resume consumes the markers
  w.world->RunFrames(3);
  // The markers serve for one resume only; if they stayed set, later resumes would be skipped too.
  EXPECT_FALSE(ads->isRewardAdShowing);
  EXPECT_FALSE(log.Contains("____________ForeGround____________"));
  // The card was shown, so the fallback to the store page must not run as well.
  EXPECT_TRUE(w.world->application.openedUrls.empty());
  EXPECT_EQ(w.review->lastRating(), 5);

  w.Boot(7);
  EXPECT_FALSE(w.shown());
  EXPECT_TRUE(log.Has(LogLevel::Info, "UIManager: Review panel not shown - User already completed review"));
}

TEST(ReviewFlow, ClosingTheGameOnTheStageThreePromptSkipsStageSeven) {
  LogCapture log;
  ReviewWorld w;
  w.Boot(3);
  ASSERT_TRUE(w.shown());
  // The first launch stored the attempt but no answer. Stage 7 looks only for a stored no, so a
  // missing one counts as a yes and the prompt is skipped.
  w.Boot(7);  // neither button was pressed
  EXPECT_FALSE(w.shown());
  EXPECT_TRUE(log.Has(LogLevel::Info, "UIManager: Review panel not shown at Stage 7 - User accepted at Stage 4"));
}

struct LaunchCase {
  const char* name;
  bool service;
  ReviewStandInSettings::Outcome outcome;
  // Separate from Outcome::Throw: that one fails while the review manager is created, this one
  // when the review flow is requested. Each has its own log line.
  bool throwOnRequest;
  bool card;
  const char* line;
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class StoreReviewLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(StoreReviewLaunch, OpensTheReviewCardOrElseTheStorePage) {
  const LaunchCase& c = GetParam();
  LogCapture log;
  ReviewWorld w;
  w.withService = c.service;
  w.settings.outcome = c.outcome;
  w.settings.throwOnRequest = c.throwOnRequest;
  // Stage 1 has no prompt, so the direct LaunchReview call below is the only thing that can start
  // a review.
  w.Boot(1);
  game::StoreReview::LaunchReview(*w.world);
  w.world->RunFrames(5);
  // Without the service w.review is null, so the card can be checked only when there is one.
  if (c.service) {
    EXPECT_EQ(w.review->cardVisible(), c.card);
  }
  if (c.card) {
    EXPECT_TRUE(w.world->application.openedUrls.empty());
  } else {
    // Comparing the whole list also catches a page that is opened twice, for instance by two
    // fallbacks in a row.
    EXPECT_EQ(w.world->application.openedUrls, std::vector<std::string>{kStorePage});
  }
  EXPECT_TRUE(log.Has(LogLevel::Info, c.line)) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, StoreReviewLaunch,
    ::testing::Values(
        LaunchCase{"success", true, ReviewStandInSettings::Outcome::Success, false, true,
                   "StoreReview: Review information obtained, launching the review flow"},
        LaunchCase{"no_info", true, ReviewStandInSettings::Outcome::NoInfo, false, false,
                   "StoreReview: Review information missing, opening the store page"},
        LaunchCase{"error", true, ReviewStandInSettings::Outcome::Error, false, false,
                   "StoreReview: the review flow request failed (ErrorRequestingFlow), opening the store page"},
        LaunchCase{"throw_on_create", true, ReviewStandInSettings::Outcome::Throw, false, false,
                   "StoreReview: Review manager unavailable: no store app on this device"},
        LaunchCase{"throw_on_request", true, ReviewStandInSettings::Outcome::Success, true, false,
                   "StoreReview: Review flow request failed: the store service is not bound"},
        LaunchCase{"no_service", false, ReviewStandInSettings::Outcome::Success, false, false,
                   "StoreReview: no in-app review on this platform, opening the store page"}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

}  // namespace
