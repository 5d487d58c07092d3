// Loading: start-up order, retries with back-off, "Reward AD Deadlock Clear", reloads after a
// show or a failure to open, the banner.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "AdsWorld.h"

using engine::AdFormat;
using engine::LogCapture;
using engine::LogLevel;
using game::AdsManager;
using game::AdType;

namespace {

// Runs the ads manager against a simulated ad service frame by frame and judges it by log lines,
// retry counts and which ads are ready. Fill rates, expiry and open failures are set before Boot,
// since loading begins at start-up. Where log lines are counted, the capture exists before Boot,
// and clearing it separates one phase from the next. Show requests consume, refuse or replace ads,
// and further frames let the service's answers reach the manager.
TEST(AdsStartUp, LoadsAppOpenThenInterstitialThenRewardedAndNothingElse) {
  LogCapture log;
  adstest::AdsWorld game;
  game.Boot();
  game.Step(3);
  std::vector<std::string> loading;
  for (const engine::LogLine& l : log.lines())
    if (l.text.rfind("Loading ", 0) == 0) loading.push_back(l.text);
  EXPECT_EQ(loading, (std::vector<std::string>{"Loading the app open ad.", "Loading the interstitial ad.", "Loading the rewarded ad."}));
  ASSERT_TRUE(game.StepUntil([&] {
    return game.Ready(AdFormat::AppOpen) && game.Ready(AdFormat::Interstitial) && game.Ready(AdFormat::Rewarded);
  }));
  // Rewarded interstitials and banners load only on request, so neither exists after start-up.
  EXPECT_EQ(game.manager().HeldAd(AdFormat::RewardedInterstitial), nullptr);
  EXPECT_EQ(game.manager().bannerView(), nullptr);
  EXPECT_TRUE(game.manager().IsAppOpenAdLoaded());
  EXPECT_TRUE(log.Contains("Rewarded ad loaded with response : Response ID: house-"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(AdsStartUp, ASecondManagerDestroysItselfAndTouchesNothing) {
  adstest::AdsWorld game;
  game.Boot();
  AdsManager* first = &game.manager();
  game.Step(2);
  auto& second = game.world->CreateGameObject("AdsManager2").AddComponent<AdsManager>();
  // The plain reference is unusable once the duplicate destroys itself; the Ref can still be
  // tested and turns false.
  const engine::Ref<AdsManager> secondRef(second);
  game.Step(2);
  EXPECT_EQ(AdsManager::Instance(), first);
  EXPECT_FALSE(secondRef) << "the duplicate's object is gone";
  // The three requests are the first manager's start-up loads; the duplicate added none.
  EXPECT_EQ(game.ads->stats().loadsRequested, 3);
}

// The format selects the service's fill rate, while the type selects the manager's retry count.
// The failure text is only the start of the line; the test appends the error details.
struct RetryCase {
  const char* name;
  AdFormat format;
  AdType type;
  const char* loading;
  const char* failure;
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class RetryPolicy : public ::testing::TestWithParam<RetryCase> {};

// Every load of the format fails: three retries after 2^n × 0.5 s plus the jitter (u = 0.5 here),
// then nothing until a show request (rewarded, interstitial) clears the count.
TEST_P(RetryPolicy, GrowingDelaysThreeTimesThenAFreshSeriesOnlyAfterAShowRequest) {
  const RetryCase& c = GetParam();
  LogCapture log;
  adstest::AdsWorld game;
  game.adSettings.fill(c.format) = 0;
  game.Boot();
  std::vector<double> requests;  // game time of each "Loading ..." line of the format
  // Comparing the count before and after each single frame gives every new line the time of its
  // frame. The inner loop records one entry per line, even if several appear in the same frame.
  auto track = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      const int before = adstest::Count(log, c.loading);
      game.Step();
      for (int k = before; k < adstest::Count(log, c.loading); ++k) requests.push_back(game.world->time.time);
    }
  };
  // The start-up load and three retries take about 10.8 s: delays of 1.5, 3 and 6 s plus 0.1 s
  // latency each time. The rest of the 20 s shows that no fifth load follows.
  track(60 * 20);
  ASSERT_EQ(requests.size(), 4u) << "the start-up load and three retries";
  EXPECT_EQ(game.manager().RetryCount(c.type), 3);
  // Four failures but a count of 3, because the count is of retries and the last failure adds
  // none.
  EXPECT_EQ(adstest::Count(log, std::string(c.failure) + "Code: 3, Domain: house.ads, Message: No fill."), 4);
  // Load latency 0.1 s, then a frame to hand the retry over and a frame to start the load.
  const double expected[] = {1.5, 3.0, 6.0};
  // Retry numbers 1 to 3 give bases of 1, 2 and 4 s, and a jitter of 0.5 adds half of each base:
  // 1.5, 3 and 6. The gap is measured from request to request, so it also contains the latency of
  // the failed load.
  for (int n = 0; n < 3; ++n) {
    const double gap = requests[n + 1] - requests[n];
    EXPECT_NEAR(gap, expected[n] + 0.1, 4.0 / 60) << "retry " << (n + 1);
  }

  if (c.type == AdType::AppOpen) {
    // No show request restarts app-open loads: they wait for the next launch.
    game.manager().ShowAppOpenAd();
    EXPECT_TRUE(log.Has(LogLevel::Error, "App open ad is not ready yet."));
    track(60 * 10);
    EXPECT_EQ(requests.size(), 4u);
    return;
  }
  // Only lines caused by the show request should count from here. The rewarded path reports its
  // reset with its own line, the interstitial path with the not-ready error.
  log.Clear();
  if (c.type == AdType::Rewarded) {
    game.manager().ShowRewardedAd();
    EXPECT_EQ(adstest::Count(log, "Reward AD Deadlock Clear"), 1);
  } else {
    game.manager().ShowInterstitialAd();
    EXPECT_TRUE(log.Has(LogLevel::Error, "Interstitial ad is not ready yet."));
  }
  // The count is cleared inside the show call, before another frame runs.
  EXPECT_EQ(game.manager().RetryCount(c.type), 0);
  requests.clear();
  track(60 * 20);
  EXPECT_EQ(requests.size(), 4u) << "a fresh series of three retries";
  // Once the retries are used up, a further failure starts none.
  log.Clear();
  // The count already stands at its limit again after the second series, so a direct call must
  // leave it at 3 instead of raising it.
  game.manager().RetryLoadAd(c.type);
  game.Step(2);
  EXPECT_EQ(game.manager().RetryCount(c.type), 3);
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(
    Formats, RetryPolicy,
    ::testing::Values(RetryCase{"rewarded", AdFormat::Rewarded, AdType::Rewarded, "Loading the rewarded ad.",
                                "Rewarded ad failed to load an ad with error : "},
                      RetryCase{"interstitial", AdFormat::Interstitial, AdType::Interstitial, "Loading the interstitial ad.",
                                "interstitial ad failed to load an ad with error : "},
                      RetryCase{"app_open", AdFormat::AppOpen, AdType::AppOpen, "Loading the app open ad.",
                                "app open ad failed to load an ad with error : "}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST(RetryPolicy, TheDefaultJitterKeepsEachDelayInsideItsBand) {
  // No injected jitter: a fresh random source per draw. Each delay lies in [base, 2 × base).
  LogCapture log;
  adstest::AdsWorld game;
  game.adSettings.fill(AdFormat::Rewarded) = 0;
  // The hook has to be in place before Boot. A null jitter function selects the manager's own
  // random source, so the test can check only a band, not exact delays.
  game.configure = [](AdsManager& m) { m.retryJitter = nullptr; };
  game.Boot();
  std::vector<double> requests;
  // Even the longest delays, 2 + 4 + 8 s plus the latencies, end before these 20 s are over.
  for (int i = 0; i < 60 * 20; ++i) {
    const int before = adstest::Count(log, "Loading the rewarded ad.");
    game.Step();
    if (adstest::Count(log, "Loading the rewarded ad.") > before) requests.push_back(game.world->time.time);
  }
  ASSERT_EQ(requests.size(), 4u);
  for (int n = 0; n < 3; ++n) {
    const double base = 1 << n;  // 2^(n+1) × 0.5
    // Taking off the load latency leaves the delay plus a few hand-over frames. Those only
    // lengthen it, so the upper bound gets three frames of slack and the lower bound one. The
    // third retry, for example, must fall between about 4 and 8 s.
    const double delay = requests[n + 1] - requests[n] - 0.1;
    EXPECT_GE(delay, base - 1.0 / 60) << n;
    EXPECT_LT(delay, 2 * base + 3.0 / 60) << n;
  }
}

TEST(RetryPolicy, ASuccessfulLoadClearsTheCount) {
  adstest::AdsWorld game;
  game.adSettings.fill(AdFormat::Interstitial) = 0;
  game.Boot();
  game.Step(60 * 2);
  // Not an exact count: the first retry comes due near 1.6 s, so a second failure may already be
  // counted after 2 s.
  EXPECT_GE(game.manager().RetryCount(AdType::Interstitial), 1);
  // The service is already running, so its current settings are copied, changed and handed back.
  auto settings = game.ads->settings();
  settings.fill(AdFormat::Interstitial) = 1;
  game.ads->SetSettings(settings);
  // Nothing is requested here; the retry already pending has to succeed and reset the count. Ten
  // seconds leave ample room for its delay.
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial); }, 60 * 10));
  EXPECT_EQ(game.manager().RetryCount(AdType::Interstitial), 0);
}

TEST(FailureToOpen, ReloadsAtOnceWithoutTouchingTheRetryCount) {
  LogCapture log;
  adstest::AdsWorld game;
  // Loads still succeed, but each attempt to open an ad fails, which keeps this path apart from
  // load failures.
  game.adSettings.failOpenRate = 1;
  game.Boot();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial) && game.Ready(AdFormat::Rewarded); }));
  log.Clear();
  int paid = 0;
  AdsManager::AddMethodOnRewardAdComplete([&] { ++paid; });
  game.manager().ShowInterstitialAd();
  game.manager().ShowRewardedAd();
  EXPECT_TRUE(log.Has(LogLevel::Info, "Showing interstitial ad."));
  game.Step(3);
  EXPECT_EQ(game.ads->showing(), std::nullopt);
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "Interstitial ad failed to open full screen content with error : Code: 0, Domain: house.ads, Message: The ad could not open."));
  EXPECT_TRUE(log.Contains("Rewarded ad failed to open full screen content with error : "));
  EXPECT_EQ(adstest::Count(log, "Loading the interstitial ad."), 1);
  EXPECT_EQ(adstest::Count(log, "Loading the rewarded ad."), 1);
  // The retry count belongs to failed loads; an ad that loaded but could not open must not use up
  // a retry.
  EXPECT_EQ(game.manager().RetryCount(AdType::Interstitial), 0);
  EXPECT_EQ(game.manager().RetryCount(AdType::Rewarded), 0);
  // 30 frames are half a second, less than the shortest retry delay of 1 s, so the replacements
  // cannot have come through the back-off.
  EXPECT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial) && game.Ready(AdFormat::Rewarded); }, 30));
  // An ad that never opened earns no reward.
  EXPECT_EQ(paid, 0);
}

struct ExpiryCase {
  const char* name;
  AdFormat format;
  const char* loading;
};

void PrintTo(const ExpiryCase& c, std::ostream* os) { *os << c.name; }

class Expiry : public ::testing::TestWithParam<ExpiryCase> {};

// Nothing but a show request notices that a held ad expired; that request replaces it, so a
// player who left the game idle does not go without ads for the rest of the session.
TEST_P(Expiry, AnExpiredAdIsNotShownAndTheRequestLoadsAFreshOne) {
  const ExpiryCase& c = GetParam();
  LogCapture log;
  adstest::AdsWorld game;
  game.adSettings.expirySeconds = 1;
  game.Boot();
  // This format is not loaded at start-up, so the test asks for it.
  if (c.format == AdFormat::RewardedInterstitial) game.manager().LoadRewardedInterstitialAd();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(c.format); }));
  // 70 frames are about 1.17 s, just past the expiry of 1 s.
  game.Step(70);
  EXPECT_FALSE(game.Ready(c.format));
  log.Clear();
  // The app-open request loads here, unlike in the retry test: there no ad was held, here an
  // expired one is replaced.
  switch (c.format) {
    case AdFormat::Interstitial: game.manager().ShowInterstitialAd(); break;
    case AdFormat::Rewarded: game.manager().ShowRewardedAd(); break;
    case AdFormat::RewardedInterstitial: game.manager().ShowRewardedInterstitialAd(); break;
    default: game.manager().ShowAppOpenAd(); break;
  }
  // A refused show must not leave a showing flag set.
  EXPECT_FALSE(game.manager().isInterstitialAdShowing || game.manager().isRewardAdShowing ||
               game.manager().isRewardedInterstitialAdShowing);
  game.Step(2);
  EXPECT_EQ(adstest::Count(log, c.loading), 1);
  EXPECT_TRUE(game.StepUntil([&] { return game.Ready(c.format); }, 30));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Expiry,
    ::testing::Values(ExpiryCase{"interstitial", AdFormat::Interstitial, "Loading the interstitial ad."},
                      ExpiryCase{"rewarded", AdFormat::Rewarded, "Loading the rewarded ad."},
                      ExpiryCase{"rewarded_interstitial", AdFormat::RewardedInterstitial, "Loading the rewarded interstitial ad."},
                      ExpiryCase{"app_open", AdFormat::AppOpen, "Loading the app open ad."}),
    [](const ::testing::TestParamInfo<ExpiryCase>& info) { return std::string(info.param.name); });

TEST(Showing, ASecondRequestWhileTheAdIsOnItsWayLoadsNothingExtra) {
  LogCapture log;
  adstest::AdsWorld game;
  game.Boot();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial); }));
  game.manager().ShowInterstitialAd();
  // Cleared between the two requests, so any load line counted next can only come from the second
  // one. No frame has run yet, so the first ad is still on its way.
  log.Clear();
  game.manager().ShowInterstitialAd();
  game.Step(2);
  EXPECT_EQ(adstest::Count(log, "Loading the interstitial ad."), 0) << "its close reloads it";
  game.ads->CloseShowingAd();
  game.Step(2);
  EXPECT_EQ(adstest::Count(log, "Loading the interstitial ad."), 1);
}

TEST(Showing, AShownAdIsReplacedByAFreshLoadWithEveryEventLogged) {
  LogCapture log;
  adstest::AdsWorld game;
  game.adSettings.workerThread = true;
  game.Boot();
  ASSERT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial); }));
  log.Clear();
  game.manager().ShowInterstitialAd();
  // The ad is used up as soon as the show is requested, before it appears. The second request
  // therefore finds none ready, yet must not disturb the first.
  EXPECT_FALSE(game.Ready(AdFormat::Interstitial)) << "one show per ad";
  game.manager().ShowInterstitialAd();
  EXPECT_TRUE(log.Has(LogLevel::Error, "Interstitial ad is not ready yet."));
  ASSERT_TRUE(game.StepUntil([&] { return game.Showing(AdFormat::Interstitial); }, 5));
  EXPECT_TRUE(game.ads->closeVisible());
  game.ads->ClickShowingAd();
  game.ads->CloseShowingAd();
  game.Step(3);
  // Each event must be logged exactly once, although two shows were requested.
  for (const char* line : {"Interstitial ad full screen content opened.", "Interstitial ad recorded an impression.",
                           "Interstitial ad paid 4200 USD.", "Interstitial ad was clicked.",
                           "Interstitial ad full screen content closed.", "Loading the interstitial ad."})
    EXPECT_EQ(adstest::Count(log, line), 1) << line;
  EXPECT_TRUE(game.StepUntil([&] { return game.Ready(AdFormat::Interstitial); }, 30));
}

TEST(Banner, LoadsShowsAndHidesAtTheBottom) {
  LogCapture log;
  adstest::AdsWorld game;
  game.Boot();
  game.Step(2);
  // Asking to show a banner does not create one; LoadBannerAd does that.
  game.manager().ShowAd();  // no view yet: nothing
  EXPECT_EQ(adstest::Count(log, "Showing banner view."), 0);
  game.manager().LoadBannerAd();
  // The strip may not exist yet, so it is tested before its state is read. Later reads rely on
  // this assertion having passed.
  ASSERT_TRUE(game.StepUntil([&] { return game.ads->bannerStrip() && game.ads->bannerStrip()->activeSelf(); }, 60));
  for (const char* line : {"Creating banner view", "Loading banner ad.", "Banner view recorded an impression.", "Banner view paid 350 USD."})
    EXPECT_EQ(adstest::Count(log, line), 1) << line;
  EXPECT_TRUE(log.Contains("Banner view loaded an ad with response : Response ID: house-banner-"));
  // Hiding only deactivates the strip, so the same view can be shown again without another load.
  game.manager().HideAd();
  game.Step();
  EXPECT_FALSE(game.ads->bannerStrip()->activeSelf());
  game.manager().ShowAd();
  game.Step();
  EXPECT_TRUE(game.ads->bannerStrip()->activeSelf());
  // A new view replaces the old one.
  game.manager().CreateBannerView();
  // Creating a view first destroys the one held, and does not load an ad by itself. That is why
  // the strip is inactive a frame later.
  EXPECT_TRUE(log.Has(LogLevel::Info, "Destroying banner view."));
  game.Step();
  EXPECT_FALSE(game.ads->bannerStrip()->activeSelf()) << "the new view has not loaded yet";
  game.manager().DestroyBannerView();
  EXPECT_EQ(game.manager().bannerView(), nullptr);
}

TEST(Banner, ANoFillIsOnlyLogged) {
  LogCapture log;
  adstest::AdsWorld game;
  game.adSettings.fill(AdFormat::Banner) = 0;
  game.Boot();
  game.manager().LoadBannerAd();
  // 20 frames are a third of a second, enough for the failure to come back and be logged.
  game.Step(20);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Banner view failed to load an ad with error : Code: 3, Domain: house.ads, Message: No fill."));
  EXPECT_EQ(adstest::Count(log, "Loading banner ad."), 1);
}

TEST(NoService, ShowRequestsAnswerWithTheirNotReadyPathsAndNoLoadStarts) {
  LogCapture log;
  // Reward callbacks are registered on the class, not on an instance, so they outlive a world.
  // Resetting first drops those of earlier tests; resetting at the end drops the one below, which
  // refers to a local variable.
  adstest::AdsWorld::ResetRewards();
  engine::World world;  // no ads service at all
  world.time.fixedStep = 1.0f / 60;
  world.resources.SetRoot(adstest::BuildAssets());
  // Registered before the manager is added, because a rewarded request that cannot be met puts up
  // the load-failed panel checked below.
  content::RegisterAdLoadFailedTemplate(world);
  auto& m = world.CreateGameObject("AdsManager").AddComponent<AdsManager>();
  world.RunFrames(3);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "AdsManager: no ads service, the game runs without ads"));
  int paid = 0;
  AdsManager::AddMethodOnRewardAdComplete([&] { ++paid; });
  m.ShowInterstitialAd();
  m.ShowAppOpenAd();
  m.ShowRewardedAd();
  m.ShowRewardedInterstitialAd();
  EXPECT_TRUE(log.Has(LogLevel::Error, "Interstitial ad is not ready yet."));
  EXPECT_TRUE(log.Has(LogLevel::Error, "App open ad is not ready yet."));
  ASSERT_NE(m.loadFailedPanel(), nullptr);
  m.LoadBannerAd();
  // About 2.2 s of frames, after which no reward may have been paid.
  world.RunFrames(130);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "AdsManager: no ads service, no banner"));
  EXPECT_EQ(paid, 0);
  adstest::AdsWorld::ResetRewards();
}

}  // namespace
