// The house-ad network on its own: what each knob does to loads, shows and rewards, and the panel
// it puts over the game.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Ui.h"
#include "services/HouseAdNetwork.h"

using engine::AdFormat;
using platform::AdsStandInSettings;
using platform::HouseAdNetwork;

namespace {

// The environment variable wins over the path compiled in, so the same test binary can run against
// assets in another place.
const char* BuildAssets() {
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) return assets;
  return CROWDRUN_TEST_BUILD_ASSETS;
}

/// Records the pause calls the game would get.
class PauseProbe : public engine::Behaviour<PauseProbe> {
 public:
  // Not owned. OnApplicationPause uses it without a null check, so it has to be set before the
  // first pause call; Make sets it as soon as the component is added.
  std::vector<bool>* calls = nullptr;
  void OnApplicationPause(bool paused) override { calls->push_back(paused); }
};

// Each test calls Make first, since network stays null until then. The probe and the event
// callbacks write into pauses and events, so both must live as long as anything can still call
// them.
struct NetworkTest : ::testing::Test {
  engine::World world;
  std::unique_ptr<HouseAdNetwork> network;
  std::vector<bool> pauses;
  std::vector<std::string> events;  // main-thread view, for inline delivery

  // The fixed step turns frame counts into seconds for the whole suite: at 1/60, 30 frames are 0.5
  // s and 120 are 2 s. The asset root is set before the network is built.
  void Make(AdsStandInSettings settings) {
    world.time.fixedStep = 1.0f / 60;
    world.resources.SetRoot(BuildAssets());
    world.CreateGameObject("Probe").AddComponent<PauseProbe>().calls = &pauses;
    network = std::make_unique<HouseAdNetwork>(world, settings);
  }
  // Ends the network while the world, pauses and events still exist, rather than leaving it to the
  // order of the members. A test that has already reset it loses nothing, as resetting an empty
  // pointer does nothing.
  void TearDown() override { network.reset(); }
  // Waiting after each frame lets callbacks handed to a worker thread finish before the next frame
  // or the next check, so the tests can count frames the same way with either kind of delivery.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world.RunFrames(1);
      network->WaitIdle();
    }
  }
  /// Loads one ad and steps until its answer; the ad or none.
  std::shared_ptr<engine::FullScreenAd> LoadNow(AdFormat format, const char* unit = "house-test/x") {
    // The callback writes to these locals by reference, so the answer has to come before this
    // returns. The loop allows 600 frames, 10 s at the fixture's step, so load latencies must stay
    // well below that. A load without fill gives null, as does one left unanswered.
    std::shared_ptr<engine::FullScreenAd> result;
    bool answered = false;
    network->Load(format, unit, {}, [&](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError>) {
      result = std::move(ad);
      answered = true;
    });
    for (int i = 0; i < 600 && !answered; ++i) Step();
    return result;
  }
  // Subscribe before Show, or the first events are missed. The handlers append without a lock, so
  // this suits tests with main-thread delivery only; RewardKnobs uses its own guarded list.
  void Listen(engine::FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened.Subscribe([this] { events.push_back("opened"); });
    ad.OnAdImpressionRecorded.Subscribe([this] { events.push_back("impression"); });
    ad.OnAdPaid.Subscribe([this](const engine::AdValue&) { events.push_back("paid"); });
    ad.OnAdFullScreenContentClosed.Subscribe([this] { events.push_back("closed"); });
    ad.OnAdFullScreenContentFailed.Subscribe([this](const engine::AdError& e) { events.push_back("failed:" + e.message); });
  }
};

TEST_F(NetworkTest, EachLoadIsAnsweredOnceAfterItsLatencyFilledOrNot) {
  AdsStandInSettings s;
  s.loadLatencySeconds = 0.5f;
  // Only interstitials are starved. The rewarded load further down still fills, which shows that
  // the rate is kept per format.
  s.fill(AdFormat::Interstitial) = 0;
  Make(s);
  int answers = 0;
  std::optional<engine::AdError> error;
  network->Load(AdFormat::Interstitial, "house/x", {}, [&](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> e) {
    ++answers;
    EXPECT_EQ(ad, nullptr);
    error = e;
  });
  // The latency of 0.5 s is 30 frames. After 29 frames only 0.483 s have passed, and the two
  // frames that follow reach 0.517 s, which leaves one frame for rounding.
  Step(29);
  EXPECT_EQ(answers, 0) << "not before the latency";
  Step(2);
  EXPECT_EQ(answers, 1);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->ToString(), "Code: 3, Domain: house.ads, Message: No fill.");
  // Another second of frames would expose a second answer to the same load.
  Step(60);
  EXPECT_EQ(answers, 1);
  auto ad = LoadNow(AdFormat::Rewarded);
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(ad->CanShowAd());
  EXPECT_EQ(ad->format(), AdFormat::Rewarded);
  // Both loads count as requested, and each lands in exactly one of the other two: 2 = 1 filled +
  // 1 failed.
  const auto stats = network->stats();
  EXPECT_EQ(stats.loadsRequested, 2);
  EXPECT_EQ(stats.loadsFilled, 1);
  EXPECT_EQ(stats.loadsFailed, 1);
}

// The text written for a log line in a frame of play is the response information's own text,
// whole when it fits and cut (with its full length reported) when it does not.
TEST_F(NetworkTest, TheWrittenResponseTextIsTheResponseInformationsText) {
  Make({});
  for (const char* unit : {"house-test/rewarded", "house/crowdrun/rewarded"}) {
    auto ad = LoadNow(AdFormat::Rewarded, unit);
    ASSERT_NE(ad, nullptr);
    const std::string text = ad->GetResponseInfo().ToString();
    // Has to be longer than the whole text, because the check after the write reads text.size()
    // characters from it.
    char out[128];
    ASSERT_EQ(ad->WriteResponseText(out, sizeof out), text.size()) << unit;
    EXPECT_EQ(std::string(out, text.size()), text);
    // Five bytes force the cut. The result is compared by explicit length because text fills the
    // whole buffer and leaves no room for a terminator.
    char shortOut[5];
    EXPECT_EQ(ad->WriteResponseText(shortOut, sizeof shortOut), text.size());
    EXPECT_EQ(std::string(shortOut, sizeof shortOut), text.substr(0, sizeof shortOut));
  }
}

// The same for a banner, whose line is written in whatever frame its load is answered in.
TEST_F(NetworkTest, ABannersWrittenResponseTextIsItsResponseInformationsText) {
  AdsStandInSettings s;
  s.loadLatencySeconds = 0.1f;
  Make(s);
  for (const char* unit : {"house-test/banner", "house/crowdrun/banner-bottom"}) {
    auto view = network->CreateBannerView(unit, engine::AdSize::Banner(), engine::AdPosition::Bottom);
    int loaded = 0;
    view->OnBannerAdLoaded.Subscribe([&] { ++loaded; });
    view->LoadAd({});
    // The latency of 0.1 s is 6 frames, so ten are enough for the answer.
    Step(10);
    ASSERT_EQ(loaded, 1) << unit;
    const std::string text = view->GetResponseInfo().ToString();
    // Without this, two empty texts would agree with each other and the comparisons below would
    // prove nothing.
    EXPECT_NE(text.find("house-banner-"), std::string::npos) << text;
    char out[128];
    ASSERT_EQ(view->WriteResponseText(out, sizeof out), text.size()) << unit;
    EXPECT_EQ(std::string(out, text.size()), text);
    char shortOut[5];
    EXPECT_EQ(view->WriteResponseText(shortOut, sizeof shortOut), text.size());
    EXPECT_EQ(std::string(shortOut, sizeof shortOut), text.substr(0, sizeof shortOut));
    // Each unit gets its own view, and this one is gone before the next is created.
    view->Destroy();
  }
}

TEST_F(NetworkTest, FillRatesAreDrawnFromTheSeedAlone) {
  // Builds a new world and network for each call, so the seed is the only thing that differs
  // between runs.
  auto run = [](uint64_t seed) {
    engine::World w;
    w.time.fixedStep = 1.0f / 60;
    AdsStandInSettings s;
    s.loadLatencySeconds = 0;
    s.fillRate.fill(0.5f);
    s.seed = seed;
    HouseAdNetwork n(w, s);
    std::string pattern;
    for (int i = 0; i < 64; ++i)
      n.Load(AdFormat::Interstitial, "u", {}, [&](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError>) {
        pattern += ad ? '1' : '0';
      });
    // With no latency, two frames are enough for all 64 answers. They must arrive before the
    // return, since the callbacks append to this local string.
    w.RunFrames(2);
    return pattern;
  };
  const std::string a = run(5);
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a, run(5));
  EXPECT_NE(a, run(6));
  // At a rate of 0.5, 64 loads give 32 fills on average with a standard deviation of 4, so the
  // limits lie four deviations out. The seed is fixed, so the count is the same on each run.
  const auto ones = std::count(a.begin(), a.end(), '1');
  EXPECT_GT(ones, 16);
  EXPECT_LT(ones, 48);
}

TEST_F(NetworkTest, AShowCoversTheGameAndPausesItUntilClosed) {
  Make({});
  auto ad = LoadNow(AdFormat::Interstitial, "house-test/interstitial");
  ASSERT_NE(ad, nullptr);
  Listen(*ad);
  // Show uses the ad up at once, before any frame has run, while the panel and the pause are
  // checked only after the next Step.
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd()) << "one show per ad";
  Step();
  ASSERT_EQ(network->showing(), AdFormat::Interstitial);
  EXPECT_EQ(pauses, std::vector<bool>{true});
  engine::GameObject* overlay = network->overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->activeInHierarchy());
  EXPECT_EQ(overlay->scene(), &world.persistentScene()) << "it survives a scene load under it";
  // Over everything the game draws, and it takes the taps.
  auto* canvas = overlay->GetComponent<engine::ui::Canvas>();
  EXPECT_GE(canvas->sortingOrder, 30000);
  auto& ui = world.Service<engine::ui::EventSystem>();
  // The centre may hold no button, or one that belongs to the overlay. In both cases the pointer
  // must count as over the UI, or a tap would reach the game underneath.
  engine::ui::Button* atCentre = ui.ButtonAt({540, 960});
  EXPECT_TRUE(atCentre == nullptr || atCentre->gameObject().transform().IsChildOf(overlay->transform()));
  EXPECT_TRUE(ui.IsPointerOverUI({540, 960}));
  EXPECT_TRUE(network->closeVisible()) << "an interstitial can be closed at once";
  engine::Transform* badge = overlay->transform().Find("AdBadge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->Find("Label")->gameObject().GetComponent<engine::ui::Text>()->text, "Test Ad");

  engine::GameObject& close = overlay->transform().Find("CloseButton")->gameObject();
  auto* closeButton = close.GetComponent<engine::ui::Button>();
  // Click below bypasses hit testing, so this first proves that a tap on the middle of the close
  // button would really find it and not something lying over it.
  EXPECT_EQ(ui.ButtonAt(close.GetComponent<engine::ui::RectTransform>()->ScreenRect().center()), closeButton);
  closeButton->Click();
  Step();
  EXPECT_EQ(network->showing(), std::nullopt);
  // The overlay object outlives the show: it is switched off, not destroyed, so the pointer taken
  // earlier is still usable here.
  EXPECT_FALSE(overlay->activeInHierarchy());
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid", "closed"}));

  // A second Show reports its failure as an event and does not pause the game, so pauses keeps its
  // two entries.
  ad->Show();  // used already
  Step();
  EXPECT_EQ(events.back(), "failed:The ad has expired or was already shown.");
  EXPECT_EQ(pauses.size(), 2u);
}

TEST_F(NetworkTest, RewardedAdsCountDownThenEarnAndOfferTheClose) {
  AdsStandInSettings s;
  s.rewardedCountdownSeconds = 1;
  Make(s);
  auto ad = LoadNow(AdFormat::Rewarded);
  int earned = 0;
  ad->Show([&](const engine::AdReward&) { ++earned; });
  Step();
  ASSERT_EQ(network->showing(), AdFormat::Rewarded);
  EXPECT_FALSE(network->closeVisible());
  EXPECT_NEAR(network->countdownRemaining(), 1.0f, 1e-4f) << "the countdown starts when the ad opens";
  // Half of the one-second countdown. The 32 frames after it bring the total to 62, just past the
  // 60 at which the reward is due.
  Step(30);
  EXPECT_NEAR(network->countdownRemaining(), 0.5f, 1e-3f);
  EXPECT_EQ(earned, 0);
  EXPECT_FALSE(network->closeVisible());
  Step(32);
  EXPECT_EQ(earned, 1);
  EXPECT_TRUE(network->closeVisible());
  // Two more seconds with no auto-close set: the finished countdown offers the close but does not
  // carry it out.
  Step(120);
  EXPECT_EQ(network->showing(), AdFormat::Rewarded) << "it waits for the player";
  // Closing must not pay a second time, so the count stays at the one reward given when the
  // countdown ended.
  network->CloseShowingAd();
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(network->stats().rewardsEarned, 1);
}

// The three flags go straight into the settings, and order is the exact event sequence they must
// produce. The name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
struct KnobCase {
  const char* name;
  bool notEarned;
  bool afterClose;
  bool worker;
  std::vector<std::string> order;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const KnobCase& c, std::ostream* os) { *os << c.name; }

class RewardKnobs : public NetworkTest, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(RewardKnobs, AutoClosedAdsDeliverTheirEventsInOrderOnTheChosenThread) {
  const KnobCase& c = GetParam();
  AdsStandInSettings s;
  s.notEarned = c.notEarned;
  s.rewardAfterClose = c.afterClose;
  s.workerThread = c.worker;
  s.autoCloseFrames = 10;
  Make(s);
  auto ad = LoadNow(AdFormat::RewardedInterstitial);
  ASSERT_NE(ad, nullptr);
  // With worker delivery, note runs on another thread while the main thread is stepping frames,
  // hence the lock and the atomic counter.
  std::mutex mutex;
  std::vector<std::string> order;
  std::atomic<int> offMain{0};
  const auto main = std::this_thread::get_id();
  auto note = [&](const char* what) {
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back(what);
    if (std::this_thread::get_id() != main) ++offMain;
  };
  ad->OnAdFullScreenContentOpened.Subscribe([&] { note("opened"); });
  ad->OnAdFullScreenContentClosed.Subscribe([&] { note("closed"); });
  ad->Show([&](const engine::AdReward&) { note("earned"); });
  // Room for the ad to open and for its ten frames on screen. Step also waits for the worker, so
  // order can be read below without the lock.
  Step(12);
  EXPECT_EQ(network->showing(), std::nullopt) << "closed by itself";
  EXPECT_EQ(order, c.order);
  EXPECT_EQ(offMain.load() > 0, c.worker);
  // The check above only shows that some event left the main thread; this one requires it of the
  // whole sequence.
  if (c.worker) {
    EXPECT_EQ(offMain.load(), static_cast<int>(c.order.size()));
  }
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// The two worker cases expect the same sequences as their main-thread twins: moving delivery to
// another thread must not reorder events. With notEarned the reward is missing altogether, not
// late.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardKnobs,
    ::testing::Values(KnobCase{"earned", false, false, false, {"opened", "earned", "closed"}},
                      KnobCase{"earned_after_close", false, true, false, {"opened", "closed", "earned"}},
                      KnobCase{"not_earned", true, false, false, {"opened", "closed"}},
                      KnobCase{"worker", false, false, true, {"opened", "earned", "closed"}},
                      KnobCase{"worker_after_close", false, true, true, {"opened", "closed", "earned"}}),
    [](const ::testing::TestParamInfo<KnobCase>& info) { return std::string(info.param.name); });

TEST_F(NetworkTest, FailuresToOpenAndExpiryNeverCoverTheGame) {
  AdsStandInSettings s;
  // A rate of 1 makes each show fail, so the outcome does not depend on the seed.
  s.failOpenRate = 1;
  s.expirySeconds = 2;
  Make(s);
  auto failing = LoadNow(AdFormat::Interstitial);
  Listen(*failing);
  failing->Show();
  Step();
  EXPECT_EQ(events, std::vector<std::string>{"failed:The ad could not open."});
  auto expiring = LoadNow(AdFormat::AppOpen);
  EXPECT_TRUE(expiring->CanShowAd());
  // The expiry of 2 s is 120 frames, and one more passes it. This ad is never shown, so age alone
  // makes it unusable.
  Step(121);
  EXPECT_FALSE(expiring->CanShowAd());
  EXPECT_TRUE(pauses.empty());
  EXPECT_EQ(network->showing(), std::nullopt);
}

TEST_F(NetworkTest, OneAdOnScreenAtATime) {
  Make({});
  auto a = LoadNow(AdFormat::Interstitial);
  auto b = LoadNow(AdFormat::AppOpen);
  Listen(*b);
  // Both shows are asked for before a frame runs. The first one takes the screen, and only the
  // second has listeners, so events holds just its refusal.
  a->Show();
  b->Show();
  Step();
  EXPECT_EQ(network->showing(), AdFormat::Interstitial);
  EXPECT_EQ(events, std::vector<std::string>{"failed:Another ad is already on screen."});
}

TEST_F(NetworkTest, HandlesOutliveTheNetwork) {
  Make({});
  auto ad = LoadNow(AdFormat::Interstitial);
  auto banner = network->CreateBannerView("house/b", engine::AdSize::Banner(), engine::AdPosition::Bottom);
  // The handles must cope with their network being gone: calls on them have to return quietly.
  // From here on the test runs frames on the world itself, because Step would use the null
  // network.
  network.reset();
  EXPECT_FALSE(ad->CanShowAd());
  ad->Show();
  ad->Destroy();
  banner->LoadAd({});
  banner->Destroy();
  world.RunFrames(2);
}

TEST_F(NetworkTest, TheBannerStripFollowsItsView) {
  AdsStandInSettings s;
  s.loadLatencySeconds = 0.1f;
  Make(s);
  auto view = network->CreateBannerView("house/b", engine::AdSize::Banner(), engine::AdPosition::Bottom);
  int loaded = 0;
  view->OnBannerAdLoaded.Subscribe([&] { ++loaded; });
  Step(3);
  EXPECT_EQ(network->bannerStrip(), nullptr) << "nothing before it has loaded";
  view->LoadAd({});
  // Eight frames cover the latency of 0.1 s, which is 6.
  Step(8);
  EXPECT_EQ(loaded, 1);
  ASSERT_NE(network->bannerStrip(), nullptr);
  EXPECT_TRUE(network->bannerStrip()->activeSelf());
  view->Hide();
  // Changes made through the view are looked for one frame later, here and after Show and Destroy.
  Step();
  EXPECT_FALSE(network->bannerStrip()->activeSelf());
  view->Show();
  Step();
  EXPECT_TRUE(network->bannerStrip()->activeSelf());
  view->Destroy();
  Step();
  // Destroying the view hides the strip but leaves the object in place, so bannerStrip() must
  // still be non-null here.
  EXPECT_FALSE(network->bannerStrip()->activeSelf());
}

}  // namespace
