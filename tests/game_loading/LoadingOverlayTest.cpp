// The persistent loading overlay, the scene loader that uses it and the loading budget optimizer:
// one overlay for the process, reused by every load; it fades out only for the scene it loads.

#include <gtest/gtest.h>

#include "LoadingWorld.h"
#include "game/scenes/LoadingSceneController.h"
#include "game/scenes/LoadingSceneOptimizer.h"
#include "game/scenes/SceneLoader.h"

namespace {

using engine::AdFormat;
using engine::LogLevel;
using game::LoadingSceneController;
using game::LoadingSceneOptimizer;
using loadingtest::LoadingWorld;

// Every test starts from ReachHome, so changes to the ad settings or the extra scene content go
// into lw before that call, which boots the world. Overlay() then asks for the one overlay.
class LoadingOverlayTest : public ::testing::Test {
 protected:
  LoadingWorld lw;

  // Boots and lets the loading screen bring "Home" up, then closes the app-open ad it shows.
  void ReachHome() {
    lw.Boot();
    // A one-frame load reaches 0.9 at once, so the waits below are nearly all fade and hold. The
    // setting stays in force for the loads each test makes later.
    lw.world->application.backgroundLoadFrames = 1;
    ASSERT_TRUE(lw.StepUntil([&] { return lw.active() == "Home"; }, 600));
    // A shown ad reaches the screen one frame after the request, so without this step the check
    // below would miss it.
    lw.Step();
    if (lw.ads->showing()) lw.ads->CloseShowingAd();
    lw.Step();
    // Forgets the arrival of Home, so a test that expects one arrival counts only its own loads.
    lw.arrivals.clear();
  }
  LoadingSceneController& Overlay() {
    LoadingSceneController* overlay = LoadingSceneController::Instance(*lw.world);
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(overlay, nullptr);
    return *overlay;
  }
  float Alpha(LoadingSceneController& overlay) { return overlay.canvasGroup.get()->alpha; }
};

TEST_F(LoadingOverlayTest, OneOverlayIsMadeFromItsTemplateAndSurvivesLoads) {
  ReachHome();
  LoadingSceneController& overlay = Overlay();
  // Living in the persistent scene is what keeps the overlay alive when the active scene is
  // replaced.
  EXPECT_EQ(overlay.gameObject().scene(), &lw.world->persistentScene());
  EXPECT_EQ(&Overlay(), &overlay) << "a second ask returns the same overlay";
  // A second overlay made from the template (one placed in a scene loaded again) removes itself.
  const engine::GameObject* prefab = lw.world->resources.Load(LoadingSceneController::kTemplateName);
  ASSERT_NE(prefab, nullptr);
  // The Ref turns false once its object is destroyed, so the duplicate's removal can be checked
  // after the step without touching a dead object.
  const engine::Ref<engine::GameObject> second(lw.world->Instantiate(*prefab));
  lw.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(LoadingSceneController::Instance(*lw.world), &overlay);
}

TEST_F(LoadingOverlayTest, LoadSceneFadesInHoldsLoadsByNameAndFadesOutWhenThatSceneHasLoaded) {
  ReachHome();
  LoadingSceneController& overlay = Overlay();
  const engine::Ref<LoadingSceneController> keep(overlay);
  overlay.LoadScene("Game");
  EXPECT_TRUE(overlay.gameObject().activeSelf());
  // The bar is emptied inside LoadScene itself, before any frame runs.
  EXPECT_FLOAT_EQ(overlay.progressBar.get()->fillAmount, 0.0f);
  // The app-open ad is ready again by now, so the release comes once the bar is full.
  ASSERT_TRUE(lw.StepUntil([&] { return lw.active() == "Game"; }, 900));
  ASSERT_TRUE(keep) << "the overlay lives through the load";
  EXPECT_FLOAT_EQ(overlay.progressBar.get()->fillAmount, 1.0f);
  // The overlay still covers Game on arrival; the fade-out follows in the next frames and ends by
  // deactivating the object.
  EXPECT_TRUE(overlay.gameObject().activeSelf());
  EXPECT_FALSE(lw.Showing(AdFormat::AppOpen)) << "the overlay shows no app-open ad";
  ASSERT_TRUE(lw.StepUntil([&] { return !overlay.gameObject().activeSelf(); }, 60));
  EXPECT_FLOAT_EQ(Alpha(overlay), 0.0f);
  EXPECT_FALSE(overlay.isLoading());

  // Reused: the same overlay loads again.
  lw.world->LoadSceneImmediately("Home");
  overlay.LoadScene("Game");
  EXPECT_TRUE(overlay.gameObject().activeSelf());
  // Home was made active just before, so Game being active again can only come from this second
  // load.
  ASSERT_TRUE(lw.StepUntil([&] { return lw.active() == "Game" && !overlay.gameObject().activeSelf(); }, 900));
}

TEST_F(LoadingOverlayTest, WithoutAnAdTheOverlayHoldsFiveSecondsPastNinety) {
  // With a fill of 0 no app-open ad becomes ready, which leaves the end of the wait as the only
  // release.
  lw.adSettings.fill(AdFormat::AppOpen) = 0.0f;
  ReachHome();
  LoadingSceneController& overlay = Overlay();
  overlay.LoadScene("Game");
  double ninety = -1;
  ASSERT_TRUE(lw.StepUntil([&] {
    // Notes only the first frame at 90% or more. If that is at 10.0 s, Game must arrive at 15.0 s,
    // give or take one step.
    if (ninety < 0 && overlay.progressBar.get()->fillAmount >= 0.9f) ninety = lw.world->time.unscaledTime;
    return lw.active() == "Game";
  }, 900));
  ASSERT_EQ(lw.arrivals.size(), 1u);
  EXPECT_NEAR(lw.arrivals[0].unscaledTime - ninety, 5.0, loadingtest::kStep + 1e-4);
}

TEST_F(LoadingOverlayTest, AnotherSceneLoadedWhileItWaitsDoesNotFadeItOut) {
  lw.adSettings.fill(AdFormat::AppOpen) = 0.0f;  // a long hold to load something else in
  ReachHome();
  LoadingSceneController& overlay = Overlay();
  overlay.LoadScene("Game");
  // The bar is full after one second of hold, which leaves about four more seconds in which Home
  // can be loaded first.
  ASSERT_TRUE(lw.StepUntil([&] { return overlay.progressBar.get()->fillAmount >= 1.0f; }, 300));
  lw.world->LoadScene("Home");
  // 40 frames are two thirds of a second, so the hold for Game is still running when the checks
  // below look.
  lw.Step(40);
  ASSERT_EQ(lw.arrivals.size(), 1u);
  EXPECT_EQ(lw.arrivals[0].scene, "Home");
  EXPECT_TRUE(overlay.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Alpha(overlay), 1.0f);
  EXPECT_TRUE(overlay.isLoading());
  ASSERT_TRUE(lw.StepUntil([&] { return lw.active() == "Game"; }, 600));
  ASSERT_TRUE(lw.StepUntil([&] { return !overlay.gameObject().activeSelf(); }, 60));
}

TEST_F(LoadingOverlayTest, ASecondLoadWhileOneRunsIsRefused) {
  ReachHome();
  engine::LogCapture log;
  LoadingSceneController& overlay = Overlay();
  overlay.LoadScene("Game");
  overlay.LoadScene("Home");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "LoadingSceneController: already loading Game, Home is not loaded"));
  ASSERT_TRUE(lw.StepUntil([&] { return lw.active() == "Game"; }, 900));
  // A second of extra frames would let a load of Home that had been queued instead of refused show
  // up as a second arrival.
  lw.Step(60);
  EXPECT_EQ(lw.active(), "Game");
  EXPECT_EQ(lw.arrivals.size(), 1u);
}

TEST_F(LoadingOverlayTest, AnUnknownSceneNameLeavesThePlayerWhereTheyAreWithoutACover) {
  ReachHome();
  // Capturing starts after ReachHome, so errors logged on the way to Home do not enter the count
  // of one below.
  engine::LogCapture log;
  LoadingSceneController& overlay = Overlay();
  overlay.LoadScene("Nowhere");
  lw.Step(60);
  EXPECT_EQ(lw.active(), "Home");
  EXPECT_FALSE(overlay.gameObject().activeSelf());
  EXPECT_FALSE(overlay.isLoading());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(LoadingOverlayTest, SceneLoaderEntersGameThroughTheOverlay) {
  // The hook must be set before the boot, since it adds the loader while Home is being built.
  lw.extraHome = [](engine::World& w) { w.CreateGameObject("SceneLoader").AddComponent<game::SceneLoader>(); };
  ReachHome();
  // The loader started in Home's first frame, before ReachHome looked.
  LoadingSceneController* overlay = LoadingSceneController::Instance(*lw.world);
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(lw.StepUntil([&] { return lw.active() == "Game"; }, 900));
  EXPECT_EQ(overlay->loadSceneName, "Game");
}

TEST_F(LoadingOverlayTest, WithoutTheTemplateTheLoaderStillEntersGame) {
  ReachHome();
  // No overlay has been asked for yet in this test, so the loader's request has to look for the
  // template and fails to find it.
  lw.world->resources.ForgetTemplates();
  engine::LogCapture log;
  lw.world->CreateGameObject("SceneLoader").AddComponent<game::SceneLoader>();
  // Three frames are enough because the direct load has no fade and no hold.
  lw.Step(3);
  EXPECT_EQ(lw.active(), "Game");
  EXPECT_TRUE(log.Has(LogLevel::Error, "LoadingSceneController: template LoadingUI_Prefab not found"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "SceneLoader: no loading overlay, loading Game directly"));
}

// ---- The loading budget optimizer ----

class LoadingSceneOptimizerTest : public LoadingOverlayTest {
 protected:
  void SetUp() override {
    // SetUp runs before the test body, so the optimizer is part of the loading scene when Boot
    // builds it.
    lw.extraLoading = [](engine::World& w) { content::CreateLoadingSceneOptimizer(w); };
  }
};

TEST_F(LoadingSceneOptimizerTest, RaisesTheBudgetAndRestoresItTwoSecondsAfterGameHasLoadedOnce) {
  engine::LogCapture log;
  lw.Boot();
  engine::Application& app = lw.world->application;
  // Set between Boot and the first step, because the optimizer saves the current values in its
  // first frame. Each differs from its raised value (Low to High, 3 to 4, 8 to 16), so both the
  // raise and the restore are visible.
  app.backgroundLoadingPriority = engine::ThreadPriority::Low;
  app.asyncUploadTimeSlice = 3;
  app.asyncUploadBufferSize = 8;
  app.backgroundLoadFrames = 1;
  lw.Step();
  EXPECT_EQ(app.backgroundLoadingPriority, engine::ThreadPriority::High);
  EXPECT_EQ(app.asyncUploadTimeSlice, 4);
  EXPECT_EQ(app.asyncUploadBufferSize, 16);
  EXPECT_TRUE(log.Has(LogLevel::Info, "LoadingSceneOptimizer: Settings optimized for loading"));

  ASSERT_TRUE(lw.StepUntil([&] { return lw.active() == "Home"; }, 600));
  LoadingSceneOptimizer* optimizer = lw.world->FindObjectOfType<LoadingSceneOptimizer>();
  ASSERT_NE(optimizer, nullptr) << "it outlives the loading scene";
  EXPECT_EQ(app.asyncUploadTimeSlice, 4) << "Home is not the game scene";

  lw.world->LoadScene("Game");
  lw.Step();
  lw.world->time.timeScale = 0.5f;  // the delay runs on game time: 2 s of it take 4 s here
  // 234 frames at half speed are 1.95 s of game time, just short of the delay; the 12 frames
  // further down bring it to 2.05 s.
  lw.Step(static_cast<int>(3.9f * 60));
  EXPECT_EQ(app.asyncUploadTimeSlice, 4);
  lw.Step(12);
  EXPECT_EQ(app.backgroundLoadingPriority, engine::ThreadPriority::Low);
  EXPECT_EQ(app.asyncUploadTimeSlice, 3);
  EXPECT_EQ(app.asyncUploadBufferSize, 8);
  EXPECT_TRUE(optimizer->hasRestored);

  // Later loads of "Game" (restarts) and the optimizer's end restore nothing more.
  app.asyncUploadTimeSlice = 7;
  lw.world->LoadScene("Game");
  // Even at half speed 300 frames are 2.5 s of game time, enough for a second restore to have come
  // due.
  lw.Step(300);
  lw.world->Destroy(&optimizer->gameObject());
  lw.Step();
  // 7 is neither the raised 4 nor the saved 3, so another raise or restore would show here.
  EXPECT_EQ(app.asyncUploadTimeSlice, 7);
  int restoredLines = 0;
  for (const engine::LogLine& l : log.lines()) restoredLines += l.text == "LoadingSceneOptimizer: Settings restored to original values";
  EXPECT_EQ(restoredLines, 1);
}

TEST_F(LoadingSceneOptimizerTest, DestroyedBeforeTheRestoreItPutsTheValuesBackSilently) {
  engine::LogCapture log;
  lw.Boot();
  engine::Application& app = lw.world->application;
  app.asyncUploadTimeSlice = 3;
  lw.Step();
  lw.world->LoadScene("Game");
  // Half a second after the load the two-second delay is still running, so the destruction below
  // comes before the timed restore.
  lw.Step(30);
  LoadingSceneOptimizer* optimizer = lw.world->FindObjectOfType<LoadingSceneOptimizer>();
  ASSERT_NE(optimizer, nullptr);
  lw.world->Destroy(&optimizer->gameObject());
  lw.Step();
  EXPECT_EQ(app.asyncUploadTimeSlice, 3);
  // Only the timed restore writes the log line; the one on destruction puts the values back
  // without it.
  EXPECT_FALSE(log.Contains("Settings restored"));
}

TEST_F(LoadingSceneOptimizerTest, ALoadingSceneLeftBeforeItsFirstFrameChangesNothing) {
  lw.Boot();
  engine::Application& app = lw.world->application;
  app.asyncUploadTimeSlice = 3;
  // No frame has run since Boot, so the optimizer goes with the loading scene before it has saved
  // or raised anything.
  lw.world->LoadSceneImmediately("Game");  // the way tools enter the game directly
  lw.Step(10);
  EXPECT_EQ(app.asyncUploadTimeSlice, 3);
  EXPECT_EQ(lw.world->FindObjectOfType<LoadingSceneOptimizer>(true), nullptr);
}

}  // namespace
