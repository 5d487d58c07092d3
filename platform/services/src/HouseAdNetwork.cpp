/*
 * Plays an ad network inside the process. Requests are only queued, under a lock that ad handles
 * on any thread may take, and the Input phase of a later frame answers those that are due, opens
 * or refuses shows, runs the ad on screen and updates the banner strip. The queues, knobs, clock
 * and random stream sit in a core that ads and banners reach through weak pointers, so a handle
 * kept after the network is gone finds nothing and does no work. The overlay and the ad on screen
 * belong to the main thread and have no lock. Callbacks are delivered with the lock released,
 * because they may call straight back into the network.
 */
#include "services/HouseAdNetwork.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "HouseAdOverlay.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "services/CallbackThread.h"

namespace platform {

using engine::AdFormat;

namespace {

constexpr const char* kDomain = "house.ads";
constexpr std::string_view kTestPrefix = "house-test/";

bool IsRewarded(AdFormat format) { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }
// Comparing at most the prefix's length makes this a starts-with test: "house-test/banner" passes,
// while "house" or an empty id is shorter than the prefix and fails without reading past its end.
bool IsTestUnit(const std::string& unitId) { return unitId.compare(0, kTestPrefix.size(), kTestPrefix) == 0; }

// What one impression earns the house, in micros of a dollar.
int64_t ValueOf(AdFormat format) {
  // There is no default case, so a format not listed here earns 0. As amounts are millionths of a
  // dollar, the 4200 of an interstitial is 0.0042 USD.
  switch (format) {
    case AdFormat::Banner: return 350;
    case AdFormat::Interstitial: return 4200;
    case AdFormat::Rewarded: return 9800;
    case AdFormat::RewardedInterstitial: return 7600;
    case AdFormat::AppOpen: return 3100;
  }
  return 0;
}

engine::AdError Error(int code, std::string message) { return {code, kDomain, std::move(message)}; }

}  // namespace

// ---- Shared state: the network's knobs and queues, reached by ad handles on any thread ----

class HouseAd;
class HouseBanner;

// The mutex guards the settings, random stream, counters and queues; it is not recursive, so code
// holding it must not call settings(), stats() or CanShowAd(), which lock it themselves. The two
// atomics can be read without it.
struct HouseAdNetwork::Core {
  mutable std::mutex mutex;
  AdsStandInSettings settings;
  engine::RandomStream random;
  std::atomic<double> now{0};  ///< unscaled seconds since the network started
  std::atomic<float> bannerHeightPixels{0};  ///< the strip as laid out this frame (written on the main thread)
  // Ads and banners draw from this one counter, so a number is not used twice across both. It
  // starts at 1, which leaves 0 for a handle that has not been served.
  uint64_t nextServed = 1;
  Stats stats;

  // The shared pointer keeps the ad alive until the answer. The due time is fixed at the request,
  // so a later change of the latency knob does not move loads already waiting.
  struct PendingLoad {
    std::shared_ptr<HouseAd> ad;  // built at the request, handed over (or dropped) with the answer
    double readyAt;
    engine::AdLoadCallback done;
  };
  // Owns the ad, so the game may drop its own handle right after Show. Whether the ad was usable
  // is recorded at the call, not judged again when the frame takes the request.
  struct PendingShow {
    std::shared_ptr<HouseAd> ad;
    std::function<void(const engine::AdReward&)> onEarned;
    bool usable;
  };
  // Holds the banner weakly: a view the game has let go of is not kept alive by its load, and its
  // answer is skipped.
  struct PendingBanner {
    std::weak_ptr<HouseBanner> banner;
    double readyAt;
  };
  std::vector<std::function<void(const engine::AdInitializationStatus&)>> inits;
  std::vector<PendingLoad> loads;
  std::vector<PendingShow> shows;
  std::vector<PendingBanner> bannerLoads;

  explicit Core(const AdsStandInSettings& s) : settings(s), random(s.seed) {}
  // An expiry of zero or less turns expiry off. Otherwise the limit itself counts as expired: with
  // 60 seconds, an ad loaded at 100 can be shown at 159.9 but not at 160.
  bool Expired(double loadedAt) const {
    return settings.expirySeconds > 0 && now.load() - loadedAt >= static_cast<double>(settings.expirySeconds);
  }
  /// One draw against `rate` (no draw at 0 or 1, so a fixed knob leaves the stream alone).
  bool Chance(float rate) {
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    return random.Value() < rate;
  }
};

// Built when the load is asked for, so that answering it, often in a frame of play, touches no
// heap: the network stamps it served and hands it over, or drops it when there is no fill.
class HouseAd final : public engine::FullScreenAd, public std::enable_shared_from_this<HouseAd> {
 public:
  /// Handlers each event has room for before the ad is handed over (the game subscribes two at most).
  static constexpr size_t kHandlerRoom = 4;

  HouseAd(std::weak_ptr<HouseAdNetwork::Core> core, AdFormat format, std::string unitId)
      : core_(std::move(core)), format_(format), unitId_(std::move(unitId)) {
    // Room is made here, at the request, so that subscribing up to this many handlers later need
    // not grow the lists.
    OnAdPaid.Reserve(kHandlerRoom);
    OnAdImpressionRecorded.Reserve(kHandlerRoom);
    OnAdClicked.Reserve(kHandlerRoom);
    OnAdFullScreenContentOpened.Reserve(kHandlerRoom);
    OnAdFullScreenContentClosed.Reserve(kHandlerRoom);
    OnAdFullScreenContentFailed.Reserve(kHandlerRoom);
  }
  /// The load's answer: served now, as the `serial`-th ad of the network (under the core's lock).
  void MarkServed(double loadedAt, uint64_t serial) {
    loadedAt_ = loadedAt;
    serial_ = serial;
  }

  AdFormat format() const override { return format_; }
  // Takes the core's lock for the expiry check, so it must not be called with that lock held. It
  // also turns false once the network is gone.
  bool CanShowAd() const override {
    if (used_ || destroyed_) return false;
    std::shared_ptr<HouseAdNetwork::Core> core = core_.lock();
    if (!core) return false;
    std::lock_guard<std::mutex> lock(core->mutex);
    return !core->Expired(loadedAt_);
  }
  void Show() override { QueueShow({}); }
  void Show(std::function<void(const engine::AdReward&)> onUserEarnedReward) override {
    QueueShow(std::move(onUserEarnedReward));
  }
  // Only sets a flag, which makes later CanShowAd calls false. A show already queued keeps the
  // usable flag it was given, and an ad on screen stays until it is closed.
  void Destroy() override { destroyed_ = true; }
  engine::ResponseInfo GetResponseInfo() const override {
    return {"house-" + std::to_string(serial_), adapter()};
  }
  size_t WriteResponseText(char* out, size_t size) const override {
    // Formats into the stack to avoid the heap. The prefix takes 6 characters, a 64-bit number at
    // most 20 and the terminator 1, so 27 of the 32 bytes are enough and the returned length is
    // the true length.
    char id[32];
    const int n = std::snprintf(id, sizeof id, "house-%llu", static_cast<unsigned long long>(serial_));
    return engine::ResponseInfo::Write(out, size, std::string_view(id, static_cast<size_t>(n)), adapter());
  }
  bool testAd() const { return IsTestUnit(unitId_); }

 private:
  void QueueShow(std::function<void(const engine::AdReward&)> onEarned) {
    // Must come before the ad is marked used, or every show would be judged unusable, and before
    // the lock below, which CanShowAd takes itself.
    const bool usable = CanShowAd();
    used_ = true;  // one show per ad, whatever comes of it
    std::shared_ptr<HouseAdNetwork::Core> core = core_.lock();
    if (!core) return;
    std::lock_guard<std::mutex> lock(core->mutex);
    ++core->stats.showsRequested;
    // An unusable show is queued too: the frame answers it with the failed event, so the game
    // hears of a failure in the same way and at the same point as of a success.
    core->shows.push_back({shared_from_this(), std::move(onEarned), usable});
  }

  const char* adapter() const { return testAd() ? "HouseAdapter (test ad)" : "HouseAdapter"; }

  std::weak_ptr<HouseAdNetwork::Core> core_;
  const AdFormat format_;
  const std::string unitId_;
  double loadedAt_ = 0;  // set once, before the ad is handed over
  uint64_t serial_ = 0;
  std::atomic<bool> used_{false};
  std::atomic<bool> destroyed_{false};
};

// The flags are atomic because the game may touch the handle from its callbacks on the worker
// while the frame reads them on the main thread. Showing, hiding and destroying just set flags;
// the frame compares the result with the strip and changes the panel. It must be owned by a shared
// pointer, since loading hands out a weak one.
class HouseBanner final : public engine::BannerView, public std::enable_shared_from_this<HouseBanner> {
 public:
  HouseBanner(std::weak_ptr<HouseAdNetwork::Core> core, std::string unitId) : core_(std::move(core)), unitId_(std::move(unitId)) {}

  void LoadAd(const engine::AdRequest&) override {
    std::shared_ptr<HouseAdNetwork::Core> core = core_.lock();
    if (!core || destroyed_) return;
    std::lock_guard<std::mutex> lock(core->mutex);
    // With a latency of 0.5 and a clock at 10.0 the load falls due at 10.5 and is answered by the
    // first frame whose clock has reached that. Even with no latency the answer waits for a frame.
    core->bannerLoads.push_back({weak_from_this(), core->now.load() + core->settings.loadLatencySeconds});
  }
  void Show() override { visible_ = true; }
  void Hide() override { visible_ = false; }
  void Destroy() override { destroyed_ = true; }
  bool IsShowing() const override { return OnScreen() && !core_.expired(); }
  float GetHeightInPixels() const override {
    std::shared_ptr<HouseAdNetwork::Core> core = core_.lock();
    // Zero until the first load has been filled, so a layout can use the height directly without
    // reserving space for an empty strip.
    return core && loaded_ ? core->bannerHeightPixels.load() : 0.0f;
  }
  engine::ResponseInfo GetResponseInfo() const override {
    return {"house-banner-" + std::to_string(served_.load()), adapter()};
  }
  size_t WriteResponseText(char* out, size_t size) const override {
    char id[40];
    const int n = std::snprintf(id, sizeof id, "house-banner-%llu", static_cast<unsigned long long>(served_.load()));
    return engine::ResponseInfo::Write(out, size, std::string_view(id, static_cast<size_t>(n)), adapter());
  }

  bool testAd() const { return IsTestUnit(unitId_); }
  bool OnScreen() const { return loaded_ && visible_ && !destroyed_; }
  bool destroyed() const { return destroyed_; }
  bool loaded() const { return loaded_; }
  const char* adapter() const { return testAd() ? "HouseAdapter (test ad)" : "HouseAdapter"; }
  void MarkLoaded(uint64_t served) {
    // Stored before the loaded flag, so a thread that sees the banner loaded also sees its number.
    served_ = served;
    loaded_ = true;
  }

 private:
  std::weak_ptr<HouseAdNetwork::Core> core_;
  const std::string unitId_;
  std::atomic<uint64_t> served_{0};
  std::atomic<bool> loaded_{false};
  std::atomic<bool> visible_{true};  // a banner shows as soon as it has loaded
  std::atomic<bool> destroyed_{false};
};

// ---- Main-thread state ----

struct HouseAdNetwork::Impl {
  // Exists from the opening of an ad to its close; an empty optional means the screen is free,
  // which is what lets the next show open.
  struct Showing {
    std::shared_ptr<HouseAd> ad;
    std::function<void(const engine::AdReward&)> onEarned;
    double openedAt = 0;
    int frames = 0;
    bool finished = false;      // a rewarded ad's countdown has run out (or it was watched to the end)
    bool rewardPending = false; // earned, to be delivered after the closed event
  };

  engine::World& world;
  HouseAdOverlay overlay;
  std::optional<Showing> showing;
  // The view created last is the one the strip follows. It is weak, so dropping the view takes the
  // strip down on the next frame.
  std::weak_ptr<HouseBanner> banner;
  bool bannerShown = false;
  bool bannerTest = false;
  // Scratch lists reused every frame.
  std::vector<std::function<void(const engine::AdInitializationStatus&)>> inits;
  std::vector<Core::PendingLoad> loads;
  // Runs parallel to the loads above: entry i is the draw for load i. The same pairing holds for
  // the show and banner lists.
  std::vector<bool> filled;
  std::vector<Core::PendingShow> shows;
  std::vector<bool> openFails;
  std::vector<Core::PendingBanner> bannerLoads;
  std::vector<bool> bannerFilled;
  CallbackThread worker;  // last: it stops (and drops undelivered callbacks) before the rest goes

  Impl(engine::World& w, HouseAdOverlay::Actions actions) : world(w), overlay(w, std::move(actions)) {}
};

namespace {

// Hands a callback to the worker thread, or runs it here on the main thread (where it is never
// wrapped in a std::function, so an answer in a frame of play need not touch the heap).
template <class Callback>
void Deliver(CallbackThread& worker, bool onWorker, Callback&& callback) {
  // Post needs a copyable callable, so the lambdas passed here capture only copyable things. Run
  // inline instead, the callback finishes before the caller goes on, so callers must not hold the
  // core's lock and must have their own state in order.
  if (onWorker) {
    worker.Post(std::function<void()>(std::forward<Callback>(callback)));
  } else {
    callback();
  }
}

}  // namespace

HouseAdNetwork::HouseAdNetwork(engine::World& world, AdsStandInSettings settings)
    : core_(std::make_shared<Core>(settings)) {
  HouseAdOverlay::Actions actions;
  // The actions capture this and reach the state through impl_, which is still empty here. That
  // works because they run on a tap, after the constructor has filled it.
  actions.close = [this] { CloseShowingAd(); };
  actions.click = [this] { ClickShowingAd(); };
  actions.bannerClick = [this] {
    std::shared_ptr<HouseBanner> b = impl_->banner.lock();
    if (!b) return;
    Deliver(impl_->worker, this->settings().workerThread, [b] { b->OnAdClicked.Raise(); });
  };
  impl_ = std::make_unique<Impl>(world, std::move(actions));
  world.AddFrameSystem(engine::FramePhase::Input, this);
}

HouseAdNetwork::~HouseAdNetwork() {
  // Unhooked first, so no frame can reach the state that the next line destroys.
  impl_->world.RemoveFrameSystem(this);
  impl_.reset();  // joins the worker, then removes the panels
}

void HouseAdNetwork::SetSettings(const AdsStandInSettings& settings) {
  std::lock_guard<std::mutex> lock(core_->mutex);
  const uint64_t oldSeed = core_->settings.seed;
  core_->settings = settings;
  // Reseeding restarts the random sequence, so it happens only when the seed itself changes;
  // turning another knob in mid-run leaves the sequence where it was.
  if (settings.seed != oldSeed) core_->random.Seed(settings.seed);
}

AdsStandInSettings HouseAdNetwork::settings() const {
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->settings;
}

// ---- The service ----

void HouseAdNetwork::Initialize(std::function<void(const engine::AdInitializationStatus&)> onComplete) {
  if (!onComplete) return;
  std::lock_guard<std::mutex> lock(core_->mutex);
  core_->inits.push_back(std::move(onComplete));
}

void HouseAdNetwork::Load(AdFormat format, const std::string& unitId, const engine::AdRequest&, engine::AdLoadCallback done) {
  if (!done) return;
  std::lock_guard<std::mutex> lock(core_->mutex);
  ++core_->stats.loadsRequested;
  // The ad gets the core as a weak pointer. A strong one would form a cycle, since the core's
  // queue owns the ad.
  core_->loads.push_back({std::make_shared<HouseAd>(core_, format, unitId),
                          core_->now.load() + core_->settings.loadLatencySeconds, std::move(done)});
}

std::shared_ptr<engine::BannerView> HouseAdNetwork::CreateBannerView(const std::string& unitId, engine::AdSize,
                                                                     engine::AdPosition) {
  // One strip at the bottom, whatever size or position is asked: the house has one banner creative.
  auto view = std::make_shared<HouseBanner>(core_, unitId);
  impl_->banner = view;
  return view;
}

// ---- The frame ----

void HouseAdNetwork::OnFramePhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::Input) return;
  Impl& s = *impl_;
  // Read and then stored without an atomic add, which is enough because this is the one place that
  // writes the clock. Unscaled time keeps ads running when the game's time scale is zero.
  const double now = core_->now.load() + s.world.time.unscaledDeltaTime;
  core_->now.store(now);

  AdsStandInSettings settings;
  {
    // Take everything that is due, and make every random decision, under one lock and in queue
    // order, so the outcome depends on the seed alone.
    std::lock_guard<std::mutex> lock(core_->mutex);
    // One copy serves the whole frame, so a callback that changes the knobs takes effect from the
    // next frame and not halfway through this one.
    settings = core_->settings;
    // The scratch list was cleared at the end of its last use, so the swap empties the queue and
    // hands its storage back for reuse. Loads cannot be swapped this way, as some may not be due
    // yet.
    s.inits.swap(core_->inits);
    s.loads.clear();
    s.filled.clear();
    std::erase_if(core_->loads, [&](Core::PendingLoad& l) {
      if (l.readyAt > now) return false;
      s.loads.push_back(std::move(l));
      // The request has just been moved into the scratch list, so the format must be read from
      // there and no longer from the queue entry.
      const bool fill = core_->Chance(settings.fill(s.loads.back().ad->format()));
      s.filled.push_back(fill);
      ++(fill ? core_->stats.loadsFilled : core_->stats.loadsFailed);
      return true;
    });
    s.shows.swap(core_->shows);
    s.openFails.clear();
    // An unusable show makes no draw, while one that will be refused because another ad is open
    // still does: that is only known further down.
    for (const Core::PendingShow& show : s.shows) s.openFails.push_back(show.usable && core_->Chance(settings.failOpenRate));
    s.bannerLoads.clear();
    s.bannerFilled.clear();
    std::erase_if(core_->bannerLoads, [&](Core::PendingBanner& b) {
      if (b.readyAt > now) return false;
      s.bannerLoads.push_back(std::move(b));
      s.bannerFilled.push_back(core_->Chance(settings.fill(AdFormat::Banner)));
      return true;
    });
  }
  const bool onWorker = settings.workerThread;

  for (auto& init : s.inits) {
    Deliver(s.worker, onWorker, [init = std::move(init)] { init(engine::AdInitializationStatus{}); });
  }
  s.inits.clear();

  for (size_t i = 0; i < s.loads.size(); ++i) {
    Core::PendingLoad& load = s.loads[i];
    engine::AdLoadCallback done = std::move(load.done);
    std::shared_ptr<HouseAd> ad = std::move(load.ad);
    if (!s.filled[i]) {
      // The ad built for this request is dropped at the end of this pass. No serial number is used
      // up, so numbers count served ads and not requests.
      Deliver(s.worker, onWorker, [done = std::move(done)] { done(nullptr, Error(3, "No fill.")); });
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(core_->mutex);
      // Stamped before delivery, because after that the game may read the ad from another thread
      // without a lock.
      ad->MarkServed(now, core_->nextServed++);
    }
    Deliver(s.worker, onWorker, [done = std::move(done), ad = std::move(ad)] { done(ad, std::nullopt); });
  }
  s.loads.clear();

  for (size_t i = 0; i < s.bannerLoads.size(); ++i) {
    std::shared_ptr<HouseBanner> banner = s.bannerLoads[i].banner.lock();
    // The fill draw was made before this check, so a banner dropped or destroyed while waiting
    // still uses up its random number.
    if (!banner || banner->destroyed()) continue;
    if (!s.bannerFilled[i]) {
      Deliver(s.worker, onWorker, [banner] { banner->OnBannerAdLoadFailed.Raise(Error(3, "No fill.")); });
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(core_->mutex);
      banner->MarkLoaded(core_->nextServed++);
      ++core_->stats.bannersLoaded;
    }
    Deliver(s.worker, onWorker, [banner] {
      banner->OnBannerAdLoaded.Raise();
      banner->OnAdImpressionRecorded.Raise();
      banner->OnAdPaid.Raise(engine::AdValue{ValueOf(AdFormat::Banner), "USD"});
    });
  }
  s.bannerLoads.clear();

  // Requests are taken in order and an opened ad occupies the screen at once: of two usable shows
  // in the same frame the first opens and the second fails with code 2. A show requested by a
  // callback during this loop goes to the core's queue and waits for the next frame.
  for (size_t i = 0; i < s.shows.size(); ++i) {
    Core::PendingShow& show = s.shows[i];
    std::shared_ptr<HouseAd> ad = show.ad;
    std::optional<engine::AdError> failure;
    if (!show.usable) {
      failure = Error(1, "The ad has expired or was already shown.");
    } else if (s.showing) {
      failure = Error(2, "Another ad is already on screen.");
    } else if (s.openFails[i]) {
      failure = Error(0, "The ad could not open.");
    }
    if (failure) {
      {
        std::lock_guard<std::mutex> lock(core_->mutex);
        ++core_->stats.showsFailed;
      }
      Deliver(s.worker, onWorker, [ad, error = *failure] { ad->OnAdFullScreenContentFailed.Raise(error); });
      continue;
    }
    // Open: the panel covers the game, and the game is told it went to the background.
    s.showing = Impl::Showing{ad, std::move(show.onEarned), now};
    s.overlay.Show(ad->format(), ad->testAd(), settings.rewardedCountdownSeconds);
    {
      std::lock_guard<std::mutex> lock(core_->mutex);
      ++core_->stats.showsOpened;
    }
    if (settings.pauseAroundShow) s.world.SendApplicationPause(true);
    const int64_t value = ValueOf(ad->format());
    Deliver(s.worker, onWorker, [ad, value] {
      ad->OnAdFullScreenContentOpened.Raise();
      ad->OnAdImpressionRecorded.Raise();
      ad->OnAdPaid.Raise(engine::AdValue{value, "USD"});
    });
  }
  s.shows.clear();

  if (s.showing) {
    Impl::Showing& on = *s.showing;
    // Runs in the opening frame too, so an automatic close after 1 frame ends the ad in the frame
    // that opened it, and after 30 in its thirtieth.
    ++on.frames;
    const bool rewarded = IsRewarded(on.ad->format());
    bool finish = false;
    if (rewarded && !on.finished) {
      const double left = settings.rewardedCountdownSeconds - (now - on.openedAt);
      // Rounded up, so the player sees whole seconds still to wait: a 5 second ad opened at 10.0
      // shows 3 at 12.3, with 2.7 left, and finishes on the first frame at or past 15.0.
      s.overlay.SetCountdown(static_cast<int>(std::ceil(left)));
      finish = left <= 0;
    }
    const bool autoClose = settings.autoCloseFrames > 0 && on.frames >= settings.autoCloseFrames;
    // Closing itself stands for a player who watched to the end.
    if (rewarded && !on.finished && (finish || autoClose)) {
      // Set once per ad, so the reward below is decided a single time however long the finished ad
      // stays open.
      on.finished = true;
      // Without a reward callback nothing counts as earned, so a rewarded ad opened with the plain
      // Show ends with no reward counted.
      const bool earned = !settings.notEarned && on.onEarned;
      if (earned) {
        {
          std::lock_guard<std::mutex> lock(core_->mutex);
          ++core_->stats.rewardsEarned;
        }
        if (settings.rewardAfterClose) {
          on.rewardPending = true;
        } else {
          // Copied, not moved or referenced: it may be delivered twice, and on the worker it can
          // run after the ad has closed and its record is gone. The counter above still rises by
          // one for a double delivery.
          auto onEarned = on.onEarned;
          const int deliveries = settings.duplicateEarned ? 2 : 1;
          for (int d = 0; d < deliveries; ++d)
            Deliver(s.worker, onWorker, [onEarned] { onEarned(engine::AdReward{"Reward", 1}); });
        }
      }
      s.overlay.ShowFinished(earned);
    }
    // Comes after the reward step, so an ad that closes itself has its reward delivered or marked
    // pending first. The record is gone after this call and must not be used below.
    if (autoClose) CloseShowingAd();
  }

  // The banner strip follows the current banner view.
  std::shared_ptr<HouseBanner> banner = s.banner.lock();
  const bool bannerOn = banner && banner->OnScreen();
  const bool test = banner && banner->testAd();
  // Measured every frame a banner has loaded, so the game's layout follows a resized screen.
  if (banner && banner->loaded()) core_->bannerHeightPixels.store(s.overlay.BannerHeightPixels());
  // The panel is touched only on a change. A differing test label counts only while the strip is
  // on, since a hidden one shows no label.
  if (bannerOn != s.bannerShown || (bannerOn && test != s.bannerTest)) {
    s.overlay.SetBanner(bannerOn, test);
    s.bannerShown = bannerOn;
    s.bannerTest = test;
  }
}

// ---- The player's side ----

std::optional<AdFormat> HouseAdNetwork::showing() const {
  if (!impl_->showing) return std::nullopt;
  return impl_->showing->ad->format();
}

float HouseAdNetwork::countdownRemaining() const {
  const auto& on = impl_->showing;
  if (!on || !IsRewarded(on->ad->format()) || on->finished) return 0;
  // Reads the current settings, so a countdown length changed while the ad is up shows here at
  // once.
  const double left = settings().rewardedCountdownSeconds - (core_->now.load() - on->openedAt);
  return left > 0 ? static_cast<float>(left) : 0.0f;
}

bool HouseAdNetwork::closeVisible() const { return impl_->showing && impl_->overlay.closeVisible(); }

bool HouseAdNetwork::CloseShowingAd() {
  Impl& s = *impl_;
  if (!s.showing) return false;
  // Taken out and cleared before any event goes out: an inline handler that calls this again gets
  // false, so the ad closes once.
  Impl::Showing on = std::move(*s.showing);
  s.showing.reset();
  const AdsStandInSettings settings = this->settings();
  s.overlay.Hide();
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    ++core_->stats.closed;
  }
  if (settings.pauseAroundShow) s.world.SendApplicationPause(false);
  std::shared_ptr<HouseAd> ad = on.ad;
  Deliver(s.worker, settings.workerThread, [ad] { ad->OnAdFullScreenContentClosed.Raise(); });
  // Posted after the closed event, and the worker keeps that order. An ad closed before its
  // countdown ended has nothing pending, so it gives no reward.
  if (on.rewardPending) {
    auto onEarned = on.onEarned;
    const int deliveries = settings.duplicateEarned ? 2 : 1;
    for (int d = 0; d < deliveries; ++d)
      Deliver(s.worker, settings.workerThread, [onEarned] { onEarned(engine::AdReward{"Reward", 1}); });
  }
  return true;
}

bool HouseAdNetwork::ClickShowingAd() {
  Impl& s = *impl_;
  if (!s.showing) return false;
  std::shared_ptr<HouseAd> ad = s.showing->ad;
  Deliver(s.worker, settings().workerThread, [ad] { ad->OnAdClicked.Raise(); });
  return true;
}

engine::GameObject* HouseAdNetwork::overlay() const { return impl_->overlay.root(); }
engine::GameObject* HouseAdNetwork::bannerStrip() const { return impl_->overlay.bannerRoot(); }

HouseAdNetwork::Stats HouseAdNetwork::stats() const {
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->stats;
}

// Waits for callbacks already handed to the worker. Requests still queued for a frame are not
// covered; Quiet checks those as well.
bool HouseAdNetwork::WaitIdle(std::chrono::milliseconds timeout) { return impl_->worker.WaitIdle(timeout); }

bool HouseAdNetwork::Quiet() const {
  // Checked before taking the lock, as neither test needs it. An ad left on screen keeps this
  // false until it is closed.
  if (impl_->showing || !impl_->worker.Idle()) return false;
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->inits.empty() && core_->loads.empty() && core_->shows.empty() && core_->bannerLoads.empty();
}

std::thread::id HouseAdNetwork::workerThreadId() const { return impl_->worker.id(); }

}  // namespace platform
