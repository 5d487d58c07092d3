#pragma once
// A local house-ad network behind the engine's ads interface. It serves the developer's own ads
// (pictures from assets/art/ads) so that every path of the game's ad code runs for real on a
// desktop: loads that take time or find no fill, ads that expire or fail to open, rewarded ads
// that count down before the reward is earned, a bottom banner, callbacks on a worker thread.
//
// A shown ad is a full-screen panel over everything, built with the engine's UI on a canvas kept
// across scene loads, with a close button; the network raises OnApplicationPause(true) when it
// opens and OnApplicationPause(false) when it closes, as a real ad covering the app does. Rewarded
// formats count down first; the close button and the earned reward come at the end of it.
//
// Time. Load latency, expiry and countdowns run on the world's unscaled time, advanced once per
// frame (FramePhase::Input), so a headless run with a fixed step is reproducible from the seed.
// The network never waits on a real clock; with `workerThread` only the callbacks move thread.
//
// Lifetime: destroy the network before its World (it removes its panels and its frame hook), and
// ad handles may outlive it (they then read as unusable).

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/Ads.h"
#include "engine/World.h"

namespace platform {

struct AdsStandInSettings {
  /// Chance that a load finds an ad, per format (indexed by engine::AdFormat): 0 never, 1 always.
  std::array<float, 5> fillRate{1, 1, 1, 1, 1};
  float loadLatencySeconds = 0.5f;  ///< from Load to its answer
  float failOpenRate = 0;           ///< chance that a show fails to open
  float expirySeconds = 0;          ///< CanShowAd turns false this long after the load; 0: never
  bool notEarned = false;           ///< rewarded shows end without the reward
  bool rewardAfterClose = false;    ///< the earned callback arrives after the closed event
  bool workerThread = false;        ///< answers and events come from a worker thread
  int autoCloseFrames = 0;          ///< > 0: a shown ad closes itself (watched to the end) after this many frames
  float rewardedCountdownSeconds = 5;  ///< how long a rewarded ad plays before earned + close
  bool pauseAroundShow = true;      ///< raise OnApplicationPause around a show
  uint64_t seed = 1;                ///< the network's own random stream (fill and open failures)
  /// Test knob: deliver each earned reward twice, as a faulty SDK might.
  bool duplicateEarned = false;

  float& fill(engine::AdFormat format) { return fillRate[static_cast<size_t>(format)]; }
  float fill(engine::AdFormat format) const { return fillRate[static_cast<size_t>(format)]; }
};

class HouseAdNetwork final : public engine::AdsSdk, public engine::FrameSystem {
 public:
  struct Stats {
    int loadsRequested = 0;
    int loadsFilled = 0;
    int loadsFailed = 0;
    int showsRequested = 0;
    int showsOpened = 0;
    int showsFailed = 0;
    int closed = 0;
    int rewardsEarned = 0;     ///< shows whose reward was earned (a duplicate delivery counts once)
    int bannersLoaded = 0;
  };

  explicit HouseAdNetwork(engine::World& world, AdsStandInSettings settings = {});
  ~HouseAdNetwork() override;
  HouseAdNetwork(const HouseAdNetwork&) = delete;
  HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

  // ---- Knobs (any thread) ----
  void SetSettings(const AdsStandInSettings& settings);
  AdsStandInSettings settings() const;

  // ---- The service ----
  void Initialize(std::function<void(const engine::AdInitializationStatus&)> onComplete) override;
  void Load(engine::AdFormat format, const std::string& unitId, const engine::AdRequest& request,
            engine::AdLoadCallback done) override;
  std::shared_ptr<engine::BannerView> CreateBannerView(const std::string& unitId, engine::AdSize size,
                                                       engine::AdPosition position) override;
  void OnFramePhase(engine::FramePhase phase) override;

  // ---- What a player does, and what tests look at (main thread) ----
  /// The format on screen, or none.
  std::optional<engine::AdFormat> showing() const;
  /// Seconds left before a rewarded ad on screen earns and can be closed (0 otherwise).
  float countdownRemaining() const;
  /// The close button is on screen.
  bool closeVisible() const;
  /// Closes the ad on screen now, as the close button (or leaving it early) does; false without one.
  bool CloseShowingAd();
  /// Taps the ad's call to action (raises the clicked event); false without an ad on screen.
  bool ClickShowingAd();
  /// The full-screen panel and the banner strip, once built.
  engine::GameObject* overlay() const;
  engine::GameObject* bannerStrip() const;
  Stats stats() const;
  /// Blocks until every callback handed to the worker has run; false after `timeout`.
  bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  /// Nothing waits to load, to open or to be delivered, and no ad is on screen.
  bool Quiet() const;
  std::thread::id workerThreadId() const;

  struct Core;  // shared with the ad handles, which may outlive the network

 private:
  struct Impl;
  std::shared_ptr<Core> core_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
