// The game's scenes in build order from the real content, played as a player meets them: the
// loading screen brings "Home" up and shows the app-open ad there; the home screen's tabs switch
// panels; its crowd stands in a hexagon in the chosen runner; PLAY enters "Game" through the
// overlay; a restart of the stage reloads "Game" without the overlay or an ad.

#include <gtest/gtest.h>

#include <memory>

#include "LoadingWorld.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/HomeScene.h"
#include "engine/Render.h"
#include "game/core/KeyStore.h"
#include "game/crowd/formations/ChibiFormation.h"
#include "game/crowd/formations/HexagonFormation.h"
#include "game/flow/GameManager.h"
#include "game/scenes/HomeCrowd.h"
#include "game/scenes/LoadingSceneController.h"
#include "game/scenes/SceneController.h"

namespace {

using engine::AdFormat;
using engine::LogLevel;
using engine::World;
using loadingtest::kStep;

class SceneFlowTest : public ::testing::Test {
 protected:
  platform::MemorySaveStore store;
  std::unique_ptr<World> world;
  std::unique_ptr<platform::HouseAdNetwork> ads;
  std::vector<std::string> loaded;

  void Boot() {
    world = std::make_unique<World>();
    world->time.fixedStep = kStep;
    world->saveStore = &store;
    world->resources.SetRoot(loadingtest::BuildAssets());
    world->input.screenSize = {1080, 1920};
    world->input.safeArea = {0, 0, 1080, 1920};
    world->application.backgroundLoadFrames = 4;
    platform::AdsStandInSettings settings;
    settings.loadLatencySeconds = 0.1f;
    settings.pauseAroundShow = false;
    ads = std::make_unique<platform::HouseAdNetwork>(*world, settings);
    world->ads = ads.get();
    content::RegisterGameScenes(*world);
    world->AddSceneLoaded([this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
    content::BootAtLoading(*world);
  }
  void TearDown() override {
    ads.reset();
    world.reset();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world->RunFrames(1);
      ads->WaitIdle();
    }
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  std::string active() const { return world->GetActiveScene().name(); }
  // A tap as a finger gives it: down and up over the button's middle, one frame each.
  void Tap(const engine::ui::Button& button) {
    const engine::Rect r = button.GetComponent<engine::ui::RectTransform>()->ScreenRect();
    const engine::Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    world->input.Press(at);
    Step();
    world->input.Release(at);
    Step();
  }
  bool Open(const game::ScenePair& pair) const {
    return pair.Panel.get()->activeSelf() && pair.activeButton.get()->gameObject().activeSelf() &&
           !pair.inactiveButton.get()->gameObject().activeSelf();
  }
  // Boots and plays through the loading screen; the app-open ad shown there is closed.
  void ReachHome() {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return active() == content::kHomeSceneName; }, 900));
    Step();
    ASSERT_TRUE(ads->showing() == AdFormat::AppOpen) << "the app-open ad greets the player on the home screen";
    ads->CloseShowingAd();
    Step();
  }
  game::SceneController& Tabs() { return *world->FindObjectOfType<game::SceneController>(); }
};

TEST_F(SceneFlowTest, TheBuildOrderIsLoadingHomeGame) {
  Boot();
  EXPECT_EQ(world->BuildIndexOf("Loading"), 0);
  EXPECT_EQ(world->BuildIndexOf("Home"), 1);
  EXPECT_EQ(world->BuildIndexOf("Game"), 2);
  EXPECT_EQ(active(), "Loading");
}

TEST_F(SceneFlowTest, LoadingThenHomeThenPlayEntersGameThroughTheOverlay) {
  engine::LogCapture log;
  ReachHome();
  EXPECT_EQ(loaded, (std::vector<std::string>{"Loading", "Home"}));

  game::SceneController& tabs = Tabs();
  ASSERT_EQ(tabs.Pairs.size(), 3u);
  EXPECT_TRUE(Open(tabs.Pairs[0]));
  auto* play = world->Find("PlayButton")->GetComponent<engine::ui::Button>();
  Tap(*play);
  game::LoadingSceneController* overlay = game::LoadingSceneController::Instance(*world);
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->gameObject().activeSelf());
  EXPECT_TRUE(overlay->isLoading());
  // While the overlay is up, a second press finds the cover, not the button.
  ASSERT_TRUE(StepUntil([&] { return overlay->canvasGroup.get()->alpha >= 1.0f; }, 60));
  ASSERT_TRUE(StepUntil([&] { return active() == content::kGameSceneName; }, 900));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Loading", "Home", "Game"}));
  ASSERT_TRUE(StepUntil([&] { return !overlay->gameObject().activeSelf(); }, 60));
  EXPECT_NE(game::GameManager::TryInstance(*world), nullptr);
  EXPECT_FALSE(ads->showing().has_value()) << "entering the game shows no app-open ad";
  EXPECT_TRUE(log.Has(LogLevel::Info, "LoadingSceneOptimizer: Settings optimized for loading"));
  Step(130);
  EXPECT_TRUE(log.Has(LogLevel::Info, "LoadingSceneOptimizer: Settings restored to original values"));

  // A restart reloads "Game" directly: no overlay, no ad.
  game::GameManager::TryInstance(*world)->ReStart();
  Step(3);
  EXPECT_EQ(loaded.back(), "Game");
  EXPECT_EQ(loaded.size(), 4u);
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  EXPECT_FALSE(ads->showing().has_value());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SceneFlowTest, EachTabOpensItsPanelAndClosesTheOthers) {
  ReachHome();
  game::SceneController& tabs = Tabs();
  for (size_t open : {size_t{1}, size_t{2}, size_t{0}, size_t{2}}) {
    Tap(*tabs.Pairs[open].inactiveButton.get());
    for (size_t i = 0; i < tabs.Pairs.size(); ++i) EXPECT_EQ(Open(tabs.Pairs[i]), i == open) << "tab " << i;
  }
  // The open tab's pressed look does nothing.
  Tap(*tabs.Pairs[2].activeButton.get());
  EXPECT_TRUE(Open(tabs.Pairs[2]));
  // Away from HOME the panel covers the play button, so no tap there starts a run.
  EXPECT_EQ(active(), content::kHomeSceneName);
}

TEST_F(SceneFlowTest, TheHomeCrowdStandsInAHexagonInTheChosenRunner) {
  store.Save(game::KeyStore::SelectedChibiKey, engine::SaveValue(int32_t{2}), store.DefaultFile());
  ReachHome();
  auto* crowd = world->FindObjectOfType<game::HomeCrowd>();
  ASSERT_NE(crowd, nullptr);
  auto* driver = crowd->formation.get();
  auto* hexagon = crowd->GetComponent<game::HexagonFormation>();
  ASSERT_NE(hexagon, nullptr);
  const std::vector<engine::Vector3> points = hexagon->EvaluatePoints();
  ASSERT_EQ(points.size(), 37u) << "four full rings";
  ASSERT_EQ(driver->spawnedUnits().size(), points.size());
  const engine::Vector3 centre = crowd->transform().position();
  const auto* chosen = world->Service<content::GameContent>().characters->ChibiDatas()[2].Sprite;
  for (size_t i = 0; i < points.size(); ++i) {
    const engine::GameObject* unit = driver->spawnedUnits()[i].get();
    ASSERT_NE(unit, nullptr);
    const engine::Vector3 p = unit->transform().position();
    EXPECT_NEAR(p.x, centre.x + points[i].x, 1e-4f) << i;
    EXPECT_NEAR(p.z, centre.z + points[i].z, 1e-4f) << i;
    EXPECT_EQ(unit->GetComponent<engine::SpriteRenderer>()->sprite, chosen) << i;
  }
  // Seen by the home camera: every runner is on screen.
  engine::Camera* camera = engine::Camera::main(*world);
  ASSERT_NE(camera, nullptr);
  for (const auto& unit : driver->spawnedUnits()) {
    const engine::Vector3 s = camera->WorldToScreenPoint(unit.get()->transform().position());
    EXPECT_GT(s.z, 0);
    EXPECT_GT(s.x, 0);
    EXPECT_LT(s.x, 1080);
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.y, 1920);
  }
}

TEST_F(SceneFlowTest, TheHomeHeaderShowsTheSavedCoinsAndStage) {
  store.Save(game::KeyStore::CoinKey, engine::SaveValue(int32_t{1234}), store.DefaultFile());
  store.Save(game::KeyStore::StageKey, engine::SaveValue(int32_t{7}), store.DefaultFile());
  ReachHome();
  EXPECT_EQ(world->Find("coin")->GetComponent<engine::ui::Text>()->text, "1234");
  EXPECT_EQ(world->Find("stageText")->GetComponent<engine::ui::Text>()->text, "Stage : 07");
}

TEST_F(SceneFlowTest, EnteringGameDirectlyStillWorksAndLoadsNothingElse) {
  world = std::make_unique<World>();
  world->time.fixedStep = kStep;
  world->saveStore = &store;
  world->resources.SetRoot(loadingtest::BuildAssets());
  content::RegisterGameScenes(*world);
  world->AddSceneLoaded([this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
  content::BootGame(*world);
  for (int i = 0; i < 120; ++i) world->RunFrames(1);
  EXPECT_EQ(active(), content::kGameSceneName);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Loading", "Game"}));
}

}  // namespace
