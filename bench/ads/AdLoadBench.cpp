// The frames between asking for a full-screen ad and holding it: the house-ad network answers the
// load inside an ordinary frame, and the ad manager takes the ad, logs it and subscribes its event
// handlers there. In the game that frame is often a frame of the road (an ad shown at a run's end
// is replaced while the next run is under way), so it must not touch the heap.
//
// Each iteration asks for a fresh ad of one format (the request, like the shows and closes that
// cause it in the game, is outside the count), then counts the frames until the network's answer
// has reached the manager, that frame included. An iteration whose load did not complete fails the
// benchmark, so a broken load path cannot pass as an allocation-free one. The banner cases do the
// same for the bottom banner's load, filled or not.

#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "SteadyState.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "services/HouseAdNetwork.h"

namespace {

using engine::AdFormat;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMaxFrames = 120;

struct AdsBench {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<platform::HouseAdNetwork> ads;  // destroyed before the world

  explicit AdsBench(bool testAds) {
    engine::Log::SetSink({});  // the manager's chatter would time the terminal, not the frame
    world = std::make_unique<engine::World>();
    world->time.fixedStep = kStep;
    platform::AdsStandInSettings settings;
    settings.loadLatencySeconds = 0.1f;
    ads = std::make_unique<platform::HouseAdNetwork>(*world, settings);
    world->ads = ads.get();
    world->RegisterScene("Loading", [testAds](engine::World& w, engine::Scene&) {
      auto& m = w.CreateGameObject("AdsManager").AddComponent<game::AdsManager>();
      m.isTestAD = testAds;
      m.retryJitter = [] { return 0.5; };
    });
    world->RegisterScene("Game", [](engine::World&, engine::Scene&) {});
    world->LoadSceneImmediately("Loading");
    world->LoadSceneImmediately("Game");
  }
  ~AdsBench() {
    ads.reset();
    world.reset();
    game::AdsManager::OnRewardAdComplete.Clear();
    game::AdsManager::OnRewardedInterstitialAdComplete.Clear();
  }

  long frames = 0;  ///< counted by AwaitLoad

  game::AdsManager& manager() const { return *game::AdsManager::Instance(); }

  /// Asks for a fresh ad of `format` the way the game does after a show.
  void Request(AdFormat format) {
    game::AdsManager& m = manager();
    switch (format) {
      case AdFormat::Interstitial: m.LoadInterstitialAd(); break;
      case AdFormat::Rewarded: m.LoadRewardedAd(); break;
      case AdFormat::AppOpen: m.LoadAppOpenAd(); break;
      case AdFormat::RewardedInterstitial: m.LoadRewardedInterstitialAd(); break;
      case AdFormat::Banner: break;
    }
    // The loaders hand the request to the next frame (all but the rewarded interstitial's).
    if (format != AdFormat::RewardedInterstitial) world->RunFrames(1);
  }

  /// Runs frames, each inside `allocs`, until the manager holds an ad other than `old`.
  bool AwaitLoad(AdFormat format, const engine::FullScreenAd* old, bench::AllocationMeter* allocs) {
    for (int i = 0; i < kMaxFrames; ++i) {
      if (allocs) allocs->Begin();
      world->RunFrames(1);
      if (allocs) allocs->End();
      ++frames;
      const std::shared_ptr<engine::FullScreenAd> held = manager().HeldAd(format);
      if (held && held.get() != old && held->CanShowAd()) return true;
    }
    return false;
  }

  bool Cycle(AdFormat format, bench::AllocationMeter* allocs) {
    const std::shared_ptr<engine::FullScreenAd> old = manager().HeldAd(format);
    Request(format);
    return AwaitLoad(format, old.get(), allocs);
  }
};

void BM_AdLoadAnswered(benchmark::State& state) {
  const auto format = static_cast<AdFormat>(state.range(0));
  AdsBench bench(state.range(1) != 0);
  // The first answers grow the network's and the manager's buffers to their working size.
  for (int i = 0; i < 3; ++i)
    if (!bench.Cycle(format, nullptr)) return bench::Fail(state, "warm-up: the load was never answered");
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    if (!bench.Cycle(format, &allocs)) return bench::Fail(state, "the load was never answered");
  }
  allocs.ExpectNone(state, "allocs/load");
  state.counters["frames/load"] = benchmark::Counter(static_cast<double>(bench.frames), benchmark::Counter::kAvgIterations);
}

// A banner's load is answered the same way, and more often in a road frame: every Game scene load
// asks for one. The answer (filled: loaded, impression and paid, each with its line; not filled:
// the failure and its line) is counted until the manager has written the answer's line.
void BM_BannerLoadAnswered(benchmark::State& state) {
  const bool fill = state.range(0) != 0;
  AdsBench bench(state.range(1) != 0);
  platform::AdsStandInSettings settings = bench.ads->settings();
  settings.fill(AdFormat::Banner) = fill ? 1.0f : 0.0f;
  bench.ads->SetSettings(settings);
  // The answer's line is the sign that it has reached the manager; the last line of a filled load
  // (its paid line) shows that all three events have.
  const std::string_view answer = fill ? "Banner view paid " : "Banner view failed to load an ad with error : ";
  long answers = 0;
  engine::Log::SetSink([&answers, answer](engine::LogLevel, std::string_view line) {
    if (line.substr(0, answer.size()) == answer) ++answers;
  });
  auto cycle = [&](bench::AllocationMeter* allocs) {
    const long before = answers;
    bench.manager().LoadBannerAd();
    bench.world->RunFrames(1);  // the manager hands the request to the next frame
    for (int i = 0; i < kMaxFrames && answers == before; ++i) {
      if (allocs) allocs->Begin();
      bench.world->RunFrames(1);
      if (allocs) allocs->End();
      ++bench.frames;
    }
    return answers == before + 1;
  };
  for (int i = 0; i < 3; ++i)
    if (!cycle(nullptr)) return bench::Fail(state, "warm-up: the banner load was never answered");
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    if (!cycle(&allocs)) return bench::Fail(state, "the banner load was never answered");
  }
  engine::Log::SetSink({});
  allocs.ExpectNone(state, "allocs/load");
  state.counters["frames/load"] = benchmark::Counter(static_cast<double>(bench.frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BannerLoadAnswered)->ArgNames({"fill", "test"})->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMicrosecond);

void Formats(benchmark::internal::Benchmark* b) {
  b->ArgNames({"format", "test"});
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
    for (int test : {0, 1}) b->Args({static_cast<int>(f), test});
}
BENCHMARK(BM_AdLoadAnswered)->Apply(Formats)->Unit(benchmark::kMicrosecond);

}  // namespace

CROWDRUN_BENCHMARK_MAIN();
