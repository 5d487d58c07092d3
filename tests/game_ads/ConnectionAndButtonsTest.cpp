// The offline freeze, the ad buttons (and where content puts them), the messaging bootstrap.
#include <gtest/gtest.h>

#include <memory>

#include "AdsWorld.h"
#include "content/ui/AdButtons.h"
#include "content/ui/ConnectionAlert.h"
#include "game/ads/AddAdToAllButtons.h"
#include "game/ads/BeaconManager.h"
#include "game/core/DiskCacheManager.h"
#include "game/flow/GameManager.h"
#include "services/LocalAnalyticsSdk.h"
#include "services/OsReachability.h"

using engine::AdFormat;
using engine::LogCapture;
using engine::LogLevel;
using platform::ReachabilitySettings;

namespace {

// Runs a real GameManager and the connection alert against a reachability service whose answer the
// test can switch, so that a lost connection can be staged in the middle of a run.
struct OfflineTest : ::testing::Test {
  adstest::AdsWorld game;
  std::unique_ptr<platform::OsReachability> reachability;  // after the world: goes first
  // These three are filled in by the "Game" scene builder, so they point at nothing until Boot has
  // run.
  engine::Ref<game::GameManager> manager;
  engine::Ref<engine::Transform> road;
  engine::Ref<engine::GameObject> alert;

  void SetUp() override {
    // Boot runs this builder while it loads the "Game" scene, so it has to be assigned before Boot
    // is called.
    game.extraGame = [this](engine::World& w) {
      w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
      engine::GameObject& r = w.CreateGameObject("Road");
      auto& m = w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      m.Road = engine::Ref<engine::Transform>(r.transform());
      manager = engine::Ref<game::GameManager>(m);
      road = engine::Ref<engine::Transform>(r.transform());
      alert = content::CreateInternetConnectionChecker(w).connectionAlert;
    };
    game.Boot();
    // Boot creates the world that the service is built on, so this cannot move above it. It starts
    // online, which gives each test a running game to begin from.
    reachability = std::make_unique<platform::OsReachability>(*game.world, ReachabilitySettings{ReachabilitySettings::Mode::ForceOnline});
  }
  void TearDown() override { reachability.reset(); }
  float z() const { return road->localPosition().z; }
};

TEST_F(OfflineTest, GoingOfflineMidRunFreezesRoadAndTimerAndComingBackGoesOnWhereItStopped) {
  game.Step(2);
  EXPECT_TRUE(manager->isConnected);
  EXPECT_FALSE(alert->activeSelf());
  manager->GameStart();
  game.Step(30);
  // The road moves towards negative z under a standing player, so the distance is the negated
  // position. At 8 units a second, 30 frames of 1/60 s give 4 units.
  const float moved = -z();
  EXPECT_NEAR(moved, 8.0f * 30 / 60, 0.01f);

  reachability->SetMode(ReachabilitySettings::Mode::ForceOffline);
  game.Step();
  EXPECT_TRUE(alert->activeSelf());
  EXPECT_EQ(game.world->time.timeScale, 0.0f);
  EXPECT_FALSE(manager->isConnected);
  // Taken after the frame that noticed the loss, because the road and the timer may still have
  // moved during that frame.
  const float frozenZ = z();
  const float frozenTimer = game.manager().ElapsedTime();
  // Two seconds of frames: a road that ignored the time scale would move 16 units here.
  game.Step(120);
  EXPECT_EQ(z(), frozenZ) << "the road stands still";
  EXPECT_EQ(game.manager().ElapsedTime(), frozenTimer) << "and so does the interstitial timer";
  EXPECT_TRUE(alert->activeSelf());
  EXPECT_TRUE(manager->State) << "the run is only paused";

  reachability->SetMode(ReachabilitySettings::Mode::ForceOnline);
  game.Step();
  EXPECT_FALSE(alert->activeSelf());
  EXPECT_EQ(game.world->time.timeScale, 1.0f);
  EXPECT_TRUE(manager->isConnected);
  // Thirty frames should add 4 units again. The tolerance checked below is one frame's travel,
  // 8/60 or about 0.13, plus rounding room.
  game.Step(30);
  // The first frame back still ran on frozen time; the road goes on from where it stood.
  EXPECT_NEAR(z(), frozenZ - 8.0f * 30 / 60, 8.0f / 60 + 0.01f);
  EXPECT_GT(game.manager().ElapsedTime(), frozenTimer);
}

// While online, the time scale is put back to 1 on every frame, not just when the connection
// returns. Slow motion set once through timeScale is therefore gone a frame later in a scene built
// like this one.
TEST_F(OfflineTest, WhileOnlineAnotherTimeScaleLastsOneFrame) {
  game.Step(2);
  game.world->time.timeScale = 0.5f;
  game.Step();
  EXPECT_EQ(game.world->time.timeScale, 1.0f);
}

struct ButtonsTest : ::testing::Test {
  adstest::AdsWorld game;
  // The object is switched off before the Button is added, so an inactive button has not been
  // active with its Button component in place, like one in a panel that starts hidden.
  engine::ui::Button& MakeButton(engine::Transform& parent, const char* name, bool active = true) {
    engine::GameObject& o = game.world->CreateGameObject(name, parent);
    o.AddComponent<engine::ui::RectTransform>();
    o.AddComponent<engine::ui::Image>();
    o.SetActive(active);
    return o.AddComponent<engine::ui::Button>();
  }
  // Also waits for the screen to be free, so that a following press is not made while another ad
  // is still showing.
  void ReadyInterstitial() {
    ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial) && !game.ads->showing(); }));
  }
  // A show request takes effect in a later frame, so this allows up to three frames for the ad to
  // appear before closing it. Without that wait the close could come before there is an ad to
  // close.
  void CloseAd() {
    game.StepUntil([&] { return game.ads->showing().has_value(); }, 3);
    game.ads->CloseShowingAd();
  }
};

TEST_F(ButtonsTest, EveryButtonUnderItAsksForAnInterstitialExceptTheTaggedOnes) {
  game.Boot();
  engine::GameObject& panel = game.world->CreateGameObject("EndPanel");
  panel.AddComponent<engine::ui::Canvas>();
  panel.AddComponent<engine::ui::RectTransform>();
  engine::ui::Button& next = MakeButton(panel.transform(), "NextButton", false);  // hidden at start
  engine::ui::Button& claim = MakeButton(panel.transform(), "ClaimAdButton");
  claim.gameObject().tag = "Adbutton";
  engine::GameObject& row = game.world->CreateGameObject("Row", panel.transform());
  engine::ui::Button& nested = MakeButton(row.transform(), "NoThanks");
  // Added after the buttons and the tag are in place; the frame that follows lets it collect them.
  // The list holds all three, the tagged one too, so the tag decides what a press does and not who
  // is listed.
  auto& component = panel.AddComponent<game::AddAdToAllButtons>();
  game.Step();
  EXPECT_EQ(component.buttons.size(), 3u) << "inactive ones included";
  ReadyInterstitial();

  LogCapture log;
  claim.Click();
  game.Step();
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 0);
  // Checking the failure line as well proves that no request was made; the first check alone would
  // also pass if a request had found no ad.
  EXPECT_EQ(adstest::Count(log, "Interstitial ad is not ready yet."), 0);

  next.gameObject().SetActive(true);
  next.Click();
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 1);
  // No 30-second spacing: the next press while the next ad loads only gets the "not ready" line.
  nested.Click();
  EXPECT_TRUE(log.Has(LogLevel::Error, "Interstitial ad is not ready yet."));
  CloseAd();
  ReadyInterstitial();
  nested.Click();
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 2);
  CloseAd();
  // Five presses spread over 100 frames, with an ad given time to load between them, so a request
  // would have had something to show.
  for (int i = 0; i < 5; ++i) {
    claim.Click();
    game.Step(20);
  }
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 2) << "a tagged button never asks";
}

TEST_F(ButtonsTest, ContentAttachesTheInterstitialToAContinueButtonOnly) {
  game.Boot();
  engine::GameObject& panel = game.world->CreateGameObject("CompletedPanel");
  panel.AddComponent<engine::ui::Canvas>();
  panel.AddComponent<engine::ui::RectTransform>();
  engine::ui::Button& next = MakeButton(panel.transform(), "nextLevelButton_Chibi");
  engine::ui::Button& claim = MakeButton(panel.transform(), "chibiClaimADButton");
  content::AttachInterstitialToContinueButton(next);
  // The second call is deliberate: attaching twice must leave one component, or a single press
  // would ask for two ads.
  content::AttachInterstitialToContinueButton(next);
  content::MarkRewardedAdButton(claim);
  std::vector<game::AddAdToAllButtons*> attached;
  game.world->FindObjectsOfType(attached, true);
  EXPECT_EQ(attached.size(), 1u);
  EXPECT_EQ(claim.gameObject().tag, "Adbutton");
  // A continue button asks once the 30-second interstitial timer has run out.
  ASSERT_TRUE(game.StepUntil([&] { return game.manager().FlagInterstitial(); }, 60 * 31));
  ReadyInterstitial();

  LogCapture log;
  claim.Click();
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 0);
  next.Click();
  EXPECT_EQ(adstest::Count(log, "Showing interstitial ad."), 1);
}

TEST_F(ButtonsTest, WithoutAnAdManagerAPressOnlyWarns) {
  LogCapture log;
  // A bare world, with the fixture's own one left unbooted, so no AdsManager exists when the
  // button is pressed.
  engine::World world;
  engine::GameObject& panel = world.CreateGameObject("Panel");
  panel.AddComponent<engine::ui::RectTransform>();
  engine::GameObject& b = world.CreateGameObject("Button", panel.transform());
  b.AddComponent<engine::ui::RectTransform>();
  auto& button = b.AddComponent<engine::ui::Button>();
  panel.AddComponent<game::AddAdToAllButtons>();
  // The component needs a frame to hook up the buttons under it; a click before that would go
  // unheard.
  world.RunFrames(1);
  button.Click();
  EXPECT_TRUE(log.Has(LogLevel::Warning, "AddAdToAllButtons: no AdsManager, no interstitial"));
}

// Both scenes create a BeaconManager, so loading B after A brings a second one into a process that
// already has its instance.
struct BeaconTest : ::testing::Test {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<platform::LocalAnalyticsSdk> sdk = std::make_unique<platform::LocalAnalyticsSdk>();
  void SetUp() override {
    world->time.fixedStep = 1.0f / 60;
    world->analytics = sdk.get();
    world->RegisterScene("A", [](engine::World& w, engine::Scene&) {
      w.CreateGameObject("BeaconManager").AddComponent<game::BeaconManager>();
    });
    world->RegisterScene("B", [](engine::World& w, engine::Scene&) {
      w.CreateGameObject("BeaconManager").AddComponent<game::BeaconManager>();
    });
  }
  void TearDown() override {
    sdk.reset();  // its thread first
    world.reset();
  }
  // The order matters: the SDK's thread finishes its answers first, then the frames let the world
  // act on them. Frames run first could pass before there is an answer.
  void Settle() {
    sdk->WaitIdle();
    world->RunFrames(2);
  }
};

TEST_F(BeaconTest, StartsOncePerProcessAndASecondOneDestroysItself) {
  LogCapture log;
  world->LoadSceneImmediately("A");
  Settle();
  game::BeaconManager* first = game::BeaconManager::_instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Info, "Beacon Initialized"));
  EXPECT_EQ(sdk->loggedEvents(), std::vector<std::string>{"Analytics test"});
  EXPECT_NE(first->_app, nullptr);
  EXPECT_EQ(first->gameObject().scene(), &world->persistentScene());

  // LoadScene only takes effect as frames run, hence the frame before settling. The first manager
  // outlives scene A because it sits in the persistent scene.
  world->LoadScene("B");
  world->RunFrames(1);
  Settle();
  EXPECT_EQ(game::BeaconManager::_instance.get(), first);
  std::vector<game::BeaconManager*> all;
  world->FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u);
  // One object left is not enough: a single check shows that the second manager did not start the
  // SDK before it went.
  EXPECT_EQ(sdk->dependencyChecks(), 1);
}

TEST_F(BeaconTest, LogsNotificationsAndTheTokensArrivalNeverItsValue) {
  LogCapture log;
  world->LoadSceneImmediately("A");
  Settle();
  sdk->RaiseTokenReceived("secret-device-token-123");
  sdk->RaiseMessageReceived({"sender-1", nullptr});
  auto note = std::make_shared<engine::PushNotification>(engine::PushNotification{"New stage!", "Stage 12 is out."});
  sdk->RaiseMessageReceived({"sender-2", note});
  // No frame runs between raising and checking, so the log lines must be written without waiting
  // for the world to step.
  sdk->WaitIdle();
  EXPECT_TRUE(log.Has(LogLevel::Info, "BeaconManager: Received a push registration token"));
  EXPECT_FALSE(log.Contains("secret-device-token-123"));
  EXPECT_FALSE(log.Contains("sender-1")) << "a message without a notification writes nothing";
  EXPECT_TRUE(log.Has(LogLevel::Info, "[BEACON] From: sender-2, Title: New stage!, Text: Stage 12 is out."));
}

TEST_F(BeaconTest, UnavailableDependenciesSubscribeNothing) {
  LogCapture log;
  // Has to be set before the scene loads, since the manager asks for the status as it starts.
  sdk->SetDependencyStatus(engine::DependencyStatus::UnavailableMissing);
  world->LoadSceneImmediately("A");
  Settle();
  EXPECT_TRUE(log.Has(LogLevel::Error, "[BEACON] Could not resolve all dependecies: UnavailableMissing"));
  EXPECT_TRUE(sdk->loggedEvents().empty());
  // A complete message, which would be logged if anyone listened, so the silence shows that no
  // handler was attached.
  sdk->RaiseMessageReceived({"sender", std::make_shared<engine::PushNotification>(engine::PushNotification{"t", "b"})});
  sdk->WaitIdle();
  EXPECT_FALSE(log.Contains("[BEACON] From:"));
}

}  // namespace
