#pragma once
// The game's single point of contact with the ads service. Created once in the first scene, it
// lives until the process ends: it keeps one loaded ad of each full-screen format ready, reloads
// an ad as soon as it has been shown or has failed to show, retries failed loads with exponential
// back-off (three times in a row at most), owns the bottom banner, runs the 30-second interstitial
// timer, pays rewards, and shows an app-open ad when the player comes back to the app.
//
// Threads. The service may call back on any thread. Load callbacks and ad events only set the
// fields below (under one lock), write log lines and call the loaders or RetryLoadAd; everything
// that starts a load, a timed routine or a reward is handed to the main-thread dispatcher.
//
// Rewards. Register the reward with AddMethodOnRewardAdComplete, then call ShowRewardedAd. The
// reward runs on the main thread one frame after the earned event reached it, once, and only when
// the service reported it earned. A later registration replaces a reward still waiting for its
// ad; the reward of an ad already on screen is the one registered when it was shown.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Ads.h"
#include "engine/World.h"
#include "game/ads/ADCompleteDelegate.h"
#include "game/ads/ADCompleteEvent.h"
#include "game/ads/AdType.h"
#include "game/core/SingletonPersistent.h"

namespace game {

class AdsManager : public SingletonPersistent<AdsManager> {
 public:
  // ---- Settings ----
  // Test ids are the house network's published test units; live ids are this game's own units.
  std::string _bannerAdTestUnitId = engine::AdTestUnits::kBanner;
  std::string _rewardedAdTestUnitId = engine::AdTestUnits::kRewarded;
  std::string _appOpenadTestUnitId = engine::AdTestUnits::kAppOpen;
  std::string _interstitialAdTestUnitId = engine::AdTestUnits::kInterstitial;
  std::string _rewardedInterstitialadTestUnitId = engine::AdTestUnits::kRewardedInterstitial;
  std::string _bannerAdUnitId = "house/crowdrun/banner-bottom";
  std::string _appOpenadUnitId = "house/crowdrun/app-open";
  std::string _interstitialAdUnitId = "house/crowdrun/interstitial";
  std::string _rewardedAdUnitId = "house/crowdrun/rewarded";
  std::string _rewardedInterstitialadUnitId = "house/crowdrun/rewarded-interstitial";
  /// Use the test unit ids for every format.
  bool isTestAD = false;
  /// Kept for scenes that set it; nothing reads it.
  bool isConnectToInternet = true;
  /// While set, coming back to the app does nothing (no app-open ad).
  bool isNewStart = true;
  // Showing markers: set when a full-screen ad (or a flow that pauses the app) starts, consumed by
  // the next resume so that coming back from it shows no app-open ad. Main thread only.
  bool isGDPRShowing = false;
  bool isRewardedInterstitialAdShowing = false;
  bool isRewardAdShowing = false;
  bool isInterstitialAdShowing = false;

  /// Where a retry's jitter u in [0, 1) comes from; empty: a fresh random source for every draw.
  std::function<double()> retryJitter;

  // ---- Interstitial timer ----
  /// True once 30 seconds of scaled time have passed since the last interstitial or rewarded show.
  bool FlagInterstitial() const { return flagInterstitial; }
  float ElapsedTime() const { return elapsedTime; }

  // ---- Showing ----
  /// Shows the loaded interstitial (the 30-second spacing is the caller's to check).
  void ShowInterstitialAd();
  /// Shows the loaded rewarded ad, or the load-failed panel for 2 seconds when there is none.
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd();
  void ShowAppOpenAd();
  /// An app-open ad is loaded and the service says it can be shown.
  bool IsAppOpenAdLoaded() const;
  /// Whether the ad manager exists and holds a loaded app-open ad (the loading screens wait on it).
  static bool AppOpenAdReady();
  /// Empties the reward list, then adds `callback`: exactly one reward waits at a time.
  static void AddMethodOnRewardAdComplete(ADCompleteDelegate callback);
  static void AddMethodOnRewardedInterstitialAdComplete(ADCompleteDelegate callback);
  /// The waiting rewards (main thread only).
  static inline ADCompleteEvent OnRewardAdComplete;
  static inline ADCompleteEvent OnRewardedInterstitialAdComplete;

  // ---- Banner (for scene controls) ----
  void LoadBannerAd();
  void ShowAd();
  void HideAd();
  void CreateBannerView();
  void DestroyBannerView();
  void ListenToAdEvents();
  /// Screen pixels the bottom banner covers now: its height while it shows, 0 without one on
  /// screen (not loaded, no fill, hidden or destroyed). Main thread; layout reads it every frame.
  float BannerHeightOnScreen() const;

  // ---- Loading ----
  void LoadInterstitialAd();
  void LoadRewardedAd();
  /// Loads at once, on the calling thread.
  void LoadRewardedInterstitialAd();
  void LoadAppOpenAd();
  /// After a failed load: waits 2^n × 0.5 s plus up to as much jitter, then loads again (n = 1..3).
  void RetryLoadAd(AdType type);
  void RegisterEventHandlers(engine::FullScreenAd& ad);
  void RegisterReloadHandler(engine::FullScreenAd& ad);

  /// Makes the public, parameterless operations callable by name from scene data (MethodRegistry),
  /// e.g. as the consent component's selected function.
  static void RegisterPublicMethods();

  // ---- State, for tests and tools (locked reads) ----
  /// Automatic retries used for `type` (0 when it has none).
  int RetryCount(AdType type) const;
  bool IsInterstitialLoading() const;
  bool IsRewardedLoading() const;
  /// The held ad of a full-screen format, or none.
  std::shared_ptr<engine::FullScreenAd> HeldAd(engine::AdFormat format) const;
  std::shared_ptr<engine::BannerView> bannerView() const;
  /// The load-failed panel once created (none after its scene is gone).
  engine::GameObject* loadFailedPanel() const { return _loadFailedPanel.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  /// The rewards one shown ad pays: the list registered when it was shown.
  struct Payout {
    ADCompleteEvent rewards;
    uint64_t revision = 0;  ///< of the static list at the show
  };

  /// Timed routines on the manager.
  engine::Routine InvokeRewardAdComplete(Payout payout);
  engine::Routine InvokeRewardedInterstitialAdComplete(Payout payout);
  engine::Routine ShowLoadFailed();

 private:
  // What every service callback shares with the manager: the lock over the fields the service
  // writes, and the manager itself, cleared when it is destroyed so a late callback does nothing.
  struct Link {
    std::recursive_mutex mutex;
    AdsManager* manager = nullptr;
    engine::MainThreadDispatcher* dispatcher = nullptr;
    engine::AdsSdk* sdk = nullptr;
  };
  using Lock = std::lock_guard<std::recursive_mutex>;

  /// Runs `step` on the main thread in the next frame, if the manager still exists then.
  void Dispatch(std::function<void(AdsManager&)> step);
  void RequestLoad(engine::AdFormat format);
  void OnAdLoaded(engine::AdFormat format, std::shared_ptr<engine::FullScreenAd> ad, const std::optional<engine::AdError>& error);
  /// The held-ad field of a full-screen format (nullptr for banners).
  std::shared_ptr<engine::FullScreenAd>* Slot(engine::AdFormat format);
  const std::string& UnitId(engine::AdFormat format) const;
  void StartRetry(AdType type);
  engine::Routine RetryAfter(AdType type, float delaySeconds);
  void LoadFor(AdType type);
  double DrawJitter();
  /// Shows a rewarded format with an earned callback that pays `payout` once.
  void ShowRewarded(engine::FullScreenAd& ad, Payout payout, bool rewardedInterstitial);
  static Payout Snapshot(const ADCompleteEvent& list);
  /// A show request found a held ad that can no longer be shown: load a fresh one, unless it is
  /// the one we showed (its own close or failure reloads it).
  void ReplaceStale(engine::AdFormat format, const std::shared_ptr<engine::FullScreenAd>& held);
  void MarkShown(engine::AdFormat format, const std::shared_ptr<engine::FullScreenAd>& ad);
  // The handlers of an ad that hold more than a std::function keeps in place. They are built with
  // the request and moved onto the ad when it arrives, so taking an ad, often in a frame of play,
  // allocates nothing; an ad nobody prepared for (two loads in flight) gets fresh ones.
  struct PreparedHandlers {
    std::function<void()> closed, reloadClosed;
    std::function<void(const engine::AdError&)> failed, reloadFailed;
  };
  void PrepareHandlers(engine::AdFormat format);
  std::function<void()> ClosedHandler(engine::AdFormat format) const;
  std::function<void(const engine::AdError&)> FailedHandler(engine::AdFormat format) const;
  std::function<void()> ReloadClosedHandler() const;
  std::function<void(const engine::AdError&)> ReloadFailedHandler() const;

  std::shared_ptr<Link> link_;

  bool flagInterstitial = false;
  float elapsedTime = 0;  ///< seconds
  // Guarded by link_->mutex: written by service callbacks on any thread.
  bool isRewardedLoading = false;
  bool isInterstitialLoading = false;
  std::shared_ptr<engine::FullScreenAd> _interstitialAd;
  std::shared_ptr<engine::FullScreenAd> _rewardedAd;
  std::shared_ptr<engine::FullScreenAd> _rewardedInterstitialAd;
  std::shared_ptr<engine::FullScreenAd> _appOpenAd;
  std::shared_ptr<engine::BannerView> _bannerView;
  std::map<AdType, int32_t> _retryCount;
  std::array<std::weak_ptr<engine::FullScreenAd>, 5> shown_;  ///< the last ad shown, per format
  std::array<PreparedHandlers, 5> prepared_;  ///< per format, for the ad on its way
  // Main thread only.
  engine::Ref<engine::GameObject> _loadFailedPanel;
};

}  // namespace game
