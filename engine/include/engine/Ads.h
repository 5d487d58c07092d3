#pragma once
// The ads service: banner, interstitial, rewarded, rewarded interstitial and app-open ads. The
// engine only knows this interface; platform/services holds a local house-ad network behind it.
//
// Threads. Like the real SDKs, a service may answer on threads of its own: load callbacks, ad
// events and the earned-reward callback can all arrive off the main thread. Handlers that touch
// scene objects hand their work to World::dispatcher. Every event list here is safe to subscribe
// to and raise from any thread.
//
// Lifetime. An ad handle stays usable (CanShowAd false) after Destroy; the service keeps its own
// reference while an ad is on screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

/// "banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open".
const char* AdFormatName(AdFormat format);

/// The unit ids the house network publishes for tests: they always serve test ads, marked as such.
namespace AdTestUnits {
inline constexpr const char* kBanner = "house-test/banner";
inline constexpr const char* kInterstitial = "house-test/interstitial";
inline constexpr const char* kRewarded = "house-test/rewarded";
inline constexpr const char* kRewardedInterstitial = "house-test/rewarded-interstitial";
inline constexpr const char* kAppOpen = "house-test/app-open";
}  // namespace AdTestUnits

/// What an ad is requested with: optional targeting keywords.
struct AdRequest {
  std::vector<std::string> keywords;
};

/// A load or show failure as the service reports it.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  /// "Code: 3, Domain: house.ads, Message: No fill."
  std::string ToString() const;
  /// ToString's text written into `out` (cut to `size`, no terminator) without touching the heap;
  /// returns the text's full length.
  size_t Write(char* out, size_t size) const;
};

/// Where a served ad came from, for log lines.
struct ResponseInfo {
  std::string responseId;
  std::string adapter;
  std::string ToString() const;
  /// ToString's text for these parts, written into `out` (cut to `size`, no terminator) without
  /// touching the heap; returns the text's full length.
  static size_t Write(char* out, size_t size, std::string_view responseId, std::string_view adapter);
};

/// Revenue of one impression: micros of the currency.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

/// A list of handlers that any thread may subscribe to and raise. Raise calls the handlers outside
/// the lock, so a handler may subscribe more handlers or raise other events; handlers subscribed
/// during a raise are called from the next one on.
///
/// Raising touches no heap (ad events often arrive in a frame of play): the list is shared with
/// the raises walking it, and a subscription that needs more room copies it instead of moving it.
template <class... Args>
class AdEvent {
 public:
  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  /// Room for `count` handlers, so that subscribing them later touches no heap.
  void Reserve(size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    Grow(count);
  }
  void Subscribe(std::function<void(Args...)> handler) {
    if (!handler) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t size = handlers_ ? handlers_->size() : 0;
    if (!handlers_ || size == handlers_->capacity()) Grow(size < 2 ? 2 : size * 2);
    handlers_->push_back(std::move(handler));
  }
  void Raise(Args... args) const {
    std::shared_ptr<const List> list;
    size_t count = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!handlers_) return;
      list = handlers_;
      count = list->size();
    }
    // Later subscriptions append past `count` without moving these (see Grow).
    const std::function<void(Args...)>* handlers = list->data();
    for (size_t i = 0; i < count; ++i) handlers[i](args...);
  }
  size_t handlerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_ ? handlers_->size() : 0;
  }

 private:
  using List = std::vector<std::function<void(Args...)>>;

  // Under the lock. The list is copied, never moved: a raise on another thread may still be walking
  // it (its reference count alone cannot say that it has finished), and drops it when done.
  void Grow(size_t count) {
    if (handlers_ && handlers_->capacity() >= count) return;
    auto grown = std::make_shared<List>();
    grown->reserve(count);
    if (handlers_) grown->assign(handlers_->begin(), handlers_->end());
    handlers_ = std::move(grown);
  }

  mutable std::mutex mutex_;
  std::shared_ptr<List> handlers_;  ///< null until the first handler or reservation
};

/// A loaded full-screen ad (interstitial, rewarded, rewarded interstitial or app open).
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual AdFormat format() const = 0;
  /// False once shown, destroyed or expired: such an ad can never be shown.
  virtual bool CanShowAd() const = 0;
  /// Shows an interstitial or app-open ad (main thread).
  virtual void Show() = 0;
  /// Shows a rewarded format (main thread). `onUserEarnedReward` runs at most once per show,
  /// possibly on another thread, before or after the closed event.
  virtual void Show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;
  /// Frees the ad; any thread.
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;
  /// GetResponseInfo().ToString() written into `out` (cut to `size`, no terminator); returns the
  /// text's full length. A service may answer without touching the heap (a load is often answered
  /// in a frame of play); by default it goes through GetResponseInfo.
  virtual size_t WriteResponseText(char* out, size_t size) const;

  AdEvent<const AdValue&> OnAdPaid;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<const AdError&> OnAdFullScreenContentFailed;
};

enum class AdPosition { Top, Bottom };

/// Banner size in density-independent points.
struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return {320, 50}; }
};

/// A banner strip; shown as soon as it has loaded, until hidden or destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;
  /// The strip is on screen: an ad has loaded and the view is neither hidden nor destroyed (main thread).
  virtual bool IsShowing() const = 0;
  /// The strip's height on the current screen in pixels; 0 before an ad has loaded (main thread).
  /// Layout that must stay clear of the banner converts it with its own canvas's scale.
  virtual float GetHeightInPixels() const = 0;
  /// GetResponseInfo().ToString() written into `out` (cut to `size`, no terminator); returns the
  /// text's full length. A banner's load is often answered in a frame of play, so a service may
  /// write it without touching the heap; by default it goes through GetResponseInfo.
  virtual size_t WriteResponseText(char* out, size_t size) const;

  AdEvent<> OnBannerAdLoaded;
  AdEvent<const AdError&> OnBannerAdLoadFailed;
  AdEvent<const AdValue&> OnAdPaid;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
};

struct AdInitializationStatus {
  bool ready = true;
};

using AdLoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  /// Starts the service; `onComplete` may run on another thread.
  virtual void Initialize(std::function<void(const AdInitializationStatus&)> onComplete) = 0;
  /// Loads one full-screen ad; any thread. `done` runs exactly once, possibly on another thread,
  /// with an ad or with an error.
  virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request, AdLoadCallback done) = 0;
  /// A banner view that loads into the given position (main thread).
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) = 0;
};

}  // namespace engine
