// AdsManager: start-up, loading, retries and the ad events. Showing, rewards, the banner and
// pause/resume are in AdsManagerShow.cpp.
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsManagerLine.h"
#include "game/ads/AdsManagerTexts.h"

namespace game {

using engine::AdFormat;
namespace Log = engine::Log;

namespace {

// Maps a format to its retry key. The closed and failed handlers dereference the result without a
// check, which works because they return first for the rewarded interstitial, the full-screen
// format without a key.
std::optional<AdType> RetryTypeOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return AdType::Interstitial;
    case AdFormat::Rewarded: return AdType::Rewarded;
    case AdFormat::AppOpen: return AdType::AppOpen;
    default: return std::nullopt;  // rewarded interstitials and banners are never retried
  }
}

const char* RetryName(AdType type) {
  switch (type) {
    case AdType::Rewarded: return "rewarded";
    case AdType::Interstitial: return "interstitial";
    case AdType::AppOpen: return "app open";
  }
  return "unknown";
}

}  // namespace

// ---- Lifecycle ----

void AdsManager::Awake() {
  if (!AwakeSingleton()) return;  // a duplicate: it destroys itself and never touches the service
  // Made for the surviving instance alone, so a null link_ marks a manager that must do nothing;
  // the loaders and locked reads test it first.
  link_ = std::make_shared<Link>();
  link_->manager = this;
  link_->dispatcher = &world().dispatcher;
  link_->sdk = world().ads;  // loaders called before Start already reach the service
}

void AdsManager::Start() {
  if (!link_) return;
  // The dispatcher is the world's own and exists as long as the world does.
  engine::AdsSdk* sdk = world().ads;
  if (!sdk) {
    Log::Warning("AdsManager: no ads service, the game runs without ads");
    return;
  }
  {
    Lock lock(link_->mutex);
    link_->sdk = sdk;
  }
  // The callback holds this copy instead of `this`: the answer can come after the manager is gone,
  // and the link still exists then to say so.
  std::shared_ptr<Link> link = link_;
  sdk->Initialize([link](const engine::AdInitializationStatus&) {
    Lock lock(link->mutex);
    AdsManager* m = link->manager;
    if (!m) return;
    // The loaders run with the lock held and may take it again, which the recursive mutex allows.
    // They queue their work, so no load starts on the service's thread.
    m->LoadAppOpenAd();
    m->LoadInterstitialAd();
    m->LoadRewardedAd();
  });
}

void AdsManager::Update() {
  // Counting stops once the flag is up, so elapsedTime rests at the first total at or past 30,
  // such as 30.01, until something lowers the flag.
  if (flagInterstitial) return;
  elapsedTime += world().time.deltaTime;  // scaled: the timer stands still while time does
  if (elapsedTime >= 30.0f) flagInterstitial = true;
}

void AdsManager::OnDestroy() {
  if (!link_) return;
  // Callbacks keep this lock for as long as they use the manager, so taking it waits for one
  // running on another thread; later ones read null.
  Lock lock(link_->mutex);
  link_->manager = nullptr;  // callbacks still on their way find nobody
}

// The manager is looked up when the step runs, not when it is queued, so work left over from a
// destroyed manager is dropped. The step runs under the lock and may itself call methods that
// lock.
void AdsManager::Dispatch(std::function<void(AdsManager&)> step) {
  std::shared_ptr<Link> link = link_;
  if (!link || !link->dispatcher) return;
  link->dispatcher->Enqueue([link, step = std::move(step)] {
    Lock lock(link->mutex);
    if (AdsManager* m = link->manager) step(*m);
  });
}

// ---- State ----

std::shared_ptr<engine::FullScreenAd>* AdsManager::Slot(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return &_interstitialAd;
    case AdFormat::Rewarded: return &_rewardedAd;
    case AdFormat::RewardedInterstitial: return &_rewardedInterstitialAd;
    case AdFormat::AppOpen: return &_appOpenAd;
    case AdFormat::Banner: break;
  }
  return nullptr;
}

const std::string& AdsManager::UnitId(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial: return isTestAD ? _interstitialAdTestUnitId : _interstitialAdUnitId;
    case AdFormat::Rewarded: return isTestAD ? _rewardedAdTestUnitId : _rewardedAdUnitId;
    case AdFormat::RewardedInterstitial: return isTestAD ? _rewardedInterstitialadTestUnitId : _rewardedInterstitialadUnitId;
    case AdFormat::AppOpen: return isTestAD ? _appOpenadTestUnitId : _appOpenadUnitId;
    case AdFormat::Banner: break;
  }
  return isTestAD ? _bannerAdTestUnitId : _bannerAdUnitId;
}

int AdsManager::RetryCount(AdType type) const {
  if (!link_) return 0;
  Lock lock(link_->mutex);
  auto it = _retryCount.find(type);
  return it == _retryCount.end() ? 0 : it->second;
}

bool AdsManager::IsInterstitialLoading() const {
  if (!link_) return false;
  Lock lock(link_->mutex);
  return isInterstitialLoading;
}

bool AdsManager::IsRewardedLoading() const {
  if (!link_) return false;
  Lock lock(link_->mutex);
  return isRewardedLoading;
}

std::shared_ptr<engine::FullScreenAd> AdsManager::HeldAd(AdFormat format) const {
  if (!link_) return nullptr;
  Lock lock(link_->mutex);
  // The cast lets a const method reuse Slot; the field is only read. The caller's share keeps the
  // object alive, but a later load may still call Destroy on it.
  const std::shared_ptr<engine::FullScreenAd>* held = const_cast<AdsManager*>(this)->Slot(format);
  return held ? *held : nullptr;
}

std::shared_ptr<engine::BannerView> AdsManager::bannerView() const {
  if (!link_) return nullptr;
  Lock lock(link_->mutex);
  return _bannerView;
}

// ---- Loading ----

void AdsManager::LoadInterstitialAd() {
  if (!link_) return;
  Lock lock(link_->mutex);
  if (isInterstitialLoading) return;
  // Raised here and not in the queued step, so that two calls in one frame make one request.
  // OnAdLoaded lowers it again, or RequestLoad does when there is no service.
  isInterstitialLoading = true;
  Dispatch([](AdsManager& m) { m.RequestLoad(AdFormat::Interstitial); });
}

void AdsManager::LoadRewardedAd() {
  if (!link_) return;
  Lock lock(link_->mutex);
  if (isRewardedLoading) return;
  isRewardedLoading = true;
  Dispatch([](AdsManager& m) { m.RequestLoad(AdFormat::Rewarded); });
}

void AdsManager::LoadAppOpenAd() {
  if (!link_) return;
  Dispatch([](AdsManager& m) { m.RequestLoad(AdFormat::AppOpen); });
}

void AdsManager::LoadRewardedInterstitialAd() {
  if (!link_) return;
  RequestLoad(AdFormat::RewardedInterstitial);  // on the caller's thread, whichever it is
}

void AdsManager::RequestLoad(AdFormat format) {
  Lock lock(link_->mutex);
  std::shared_ptr<engine::FullScreenAd>* held = Slot(format);
  if (!held) return;
  // The old ad goes before the request is made, so a failed load leaves no earlier ad to fall back
  // on.
  if (*held) {
    (*held)->Destroy();
    held->reset();
  }
  Log::Info(TextsOf(format).loading);
  engine::AdsSdk* sdk = link_->sdk;
  if (!sdk) {
    Log::Warning(std::string("AdsManager: no ads service, the ") + AdFormatName(format) + " ad cannot load");
    // No answer will come to lower the flag, and left raised it would turn away every later load
    // of the format. This path counts no retry either.
    if (format == AdFormat::Interstitial) isInterstitialLoading = false;
    if (format == AdFormat::Rewarded) isRewardedLoading = false;
    return;
  }
  PrepareHandlers(format);
  engine::AdRequest request;
  if (format == AdFormat::RewardedInterstitial) request.keywords.push_back("tempo-vexel-sample");
  std::shared_ptr<Link> link = link_;
  sdk->Load(format, UnitId(format), request,
            [link, format](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
              Lock callbackLock(link->mutex);
              if (AdsManager* m = link->manager) m->OnAdLoaded(format, std::move(ad), error);
            });
}

void AdsManager::OnAdLoaded(AdFormat format, std::shared_ptr<engine::FullScreenAd> ad,
                            const std::optional<engine::AdError>& error) {
  // Runs under the callback's lock. The flag falls on success and failure alike; otherwise the
  // retry's own load would be turned away.
  if (format == AdFormat::Interstitial) isInterstitialLoading = false;
  if (format == AdFormat::Rewarded) isRewardedLoading = false;
  const FormatTexts& texts = TextsOf(format);
  const std::optional<AdType> type = RetryTypeOf(format);
  if (!ad || error) {
    Log::Error(std::string(texts.loadFailed) + (error ? error->ToString() : std::string("no ad was returned")));
    if (ad) ad->Destroy();
    if (type) RetryLoadAd(*type);
    return;
  }
  // The line is put together on the stack: the answer often comes in a frame of play.
  char line[256];
  const size_t head = std::strlen(texts.loaded);
  std::memcpy(line, texts.loaded, head);
  // The test below needs the full length even when the text was cut: with a head of 20 and 300
  // more bytes, length is 320, past 256, and the line is built again as a string.
  const size_t length = head + ad->WriteResponseText(line + head, sizeof line - head);
  if (length <= sizeof line) {
    Log::Info(std::string_view(line, length));
  } else {
    Log::Info(std::string(texts.loaded) + ad->GetResponseInfo().ToString());
  }
  std::shared_ptr<engine::FullScreenAd>& held = *Slot(format);
  // Two loads of a format without an in-flight guard can both succeed: keep the newer ad.
  if (held && held != ad) held->Destroy();
  held = ad;
  RegisterEventHandlers(*ad);
  if (format == AdFormat::RewardedInterstitial) RegisterReloadHandler(*ad);
  if (type) {
    // A success gives back all three retries. A type that was never retried has no entry, and none
    // is added.
    if (auto it = _retryCount.find(*type); it != _retryCount.end()) it->second = 0;
  }
}

// Retries and the handlers of a shown ad come through here. The loaders queue the request, so
// RequestLoad destroys the old ad later and not inside that ad's own event.
void AdsManager::LoadFor(AdType type) {
  switch (type) {
    case AdType::AppOpen: LoadAppOpenAd(); break;
    case AdType::Interstitial: LoadInterstitialAd(); break;
    case AdType::Rewarded: LoadRewardedAd(); break;
  }
}

// ---- Events ----

void AdsManager::PrepareHandlers(AdFormat format) {
  // Only empty handlers are built: after a failed load the ones made for it are still here and
  // serve the next request.
  PreparedHandlers& ready = prepared_[static_cast<size_t>(format)];
  if (!ready.closed) ready.closed = ClosedHandler(format);
  if (!ready.failed) ready.failed = FailedHandler(format);
  if (format != AdFormat::RewardedInterstitial) return;
  if (!ready.reloadClosed) ready.reloadClosed = ReloadClosedHandler();
  if (!ready.reloadFailed) ready.reloadFailed = ReloadFailedHandler();
}

// A shown ad is always replaced by a fresh load; the rewarded interstitial reloads through its
// reload handlers instead, so its own handlers only log.
std::function<void()> AdsManager::ClosedHandler(AdFormat format) const {
  const FormatTexts* texts = &TextsOf(format);
  return [texts, link = link_, format] {
    Log::Info(texts->closed);
    if (format == AdFormat::RewardedInterstitial) return;
    Lock lock(link->mutex);
    if (AdsManager* m = link->manager) m->LoadFor(*RetryTypeOf(format));
  };
}

std::function<void(const engine::AdError&)> AdsManager::FailedHandler(AdFormat format) const {
  const FormatTexts* texts = &TextsOf(format);
  return [texts, link = link_, format](const engine::AdError& error) {
    Log::Error(std::string(texts->failedToOpen) + error.ToString());
    if (format == AdFormat::RewardedInterstitial) return;
    Lock lock(link->mutex);
    // A failure to show loads again directly, without StartRetry, so it has no delay and uses up
    // no retry.
    if (AdsManager* m = link->manager) m->LoadFor(*RetryTypeOf(format));
  };
}

std::function<void()> AdsManager::ReloadClosedHandler() const {
  return [link = link_] {
    Log::Info("Rewarded interstitial ad full screen content closed.");
    Lock lock(link->mutex);
    if (AdsManager* m = link->manager) m->LoadRewardedInterstitialAd();
  };
}

std::function<void(const engine::AdError&)> AdsManager::ReloadFailedHandler() const {
  return [link = link_](const engine::AdError& error) {
    Log::Error("Rewarded interstitial ad failed to open full screen content with error : " + error.ToString());
    Lock lock(link->mutex);
    if (AdsManager* m = link->manager) m->LoadRewardedInterstitialAd();
  };
}

void AdsManager::RegisterEventHandlers(engine::FullScreenAd& ad) {
  const AdFormat format = ad.format();
  const FormatTexts* texts = &TextsOf(format);
  // These capture one pointer and fit inside their std::function.
  ad.OnAdPaid.Subscribe([texts](const engine::AdValue& value) { LogPaidLine(texts->paid, value); });
  ad.OnAdImpressionRecorded.Subscribe([texts] { Log::Info(texts->impression); });
  ad.OnAdClicked.Subscribe([texts] { Log::Info(texts->clicked); });
  ad.OnAdFullScreenContentOpened.Subscribe([texts] { Log::Info(texts->opened); });
  std::unique_lock<std::recursive_mutex> lock;
  if (link_) lock = std::unique_lock<std::recursive_mutex>(link_->mutex);
  PreparedHandlers& ready = prepared_[static_cast<size_t>(format)];
  // The exchange empties the slot as it hands the handler over, so one handler never goes to two
  // ads: with two loads in flight, the first ad takes the prepared one and the second gets a fresh
  // one.
  ad.OnAdFullScreenContentClosed.Subscribe(ready.closed ? std::exchange(ready.closed, nullptr) : ClosedHandler(format));
  ad.OnAdFullScreenContentFailed.Subscribe(ready.failed ? std::exchange(ready.failed, nullptr) : FailedHandler(format));
}

void AdsManager::RegisterReloadHandler(engine::FullScreenAd& ad) {
  std::unique_lock<std::recursive_mutex> lock;
  if (link_) lock = std::unique_lock<std::recursive_mutex>(link_->mutex);
  PreparedHandlers& ready = prepared_[static_cast<size_t>(AdFormat::RewardedInterstitial)];
  // Added beside the handler from RegisterEventHandlers, not in its place: when the ad closes,
  // that one logs, and this one logs and loads.
  ad.OnAdFullScreenContentClosed.Subscribe(ready.reloadClosed ? std::exchange(ready.reloadClosed, nullptr)
                                                              : ReloadClosedHandler());
  ad.OnAdFullScreenContentFailed.Subscribe(ready.reloadFailed ? std::exchange(ready.reloadFailed, nullptr)
                                                              : ReloadFailedHandler());
}

// ---- Retries ----

void AdsManager::RetryLoadAd(AdType type) {
  Dispatch([type](AdsManager& m) { m.StartRetry(type); });
}

void AdsManager::StartRetry(AdType type) {
  int32_t& count = _retryCount[type];  // an absent entry starts at 0
  // Counts 0, 1 and 2 pass and become n = 1, 2 and 3; at 3 this returns without starting a wait.
  if (count > 2) return;               // three in a row: wait for a show request or a success
  ++count;
  const int n = count;
  // The base doubles: 1, 2 and 4 s for n = 1, 2 and 3. Jitter adds a share u of it, so u = 0.5
  // gives delays of 1.5, 3 and 6 s.
  const double base = std::pow(2.0, n) * 0.5;
  const double u = DrawJitter();
  const float jitter = static_cast<float>(base * u);
  const float delay = static_cast<float>(base + jitter);
  Log::Info(std::string("AdsManager: ") + RetryName(type) + " ad load retry " + std::to_string(n) + " of 3 in " +
            std::to_string(delay) + " s");
  StartCoroutine(RetryAfter(type, delay));
}

engine::Routine AdsManager::RetryAfter(AdType type, float delaySeconds) {
  // A plain wait, not a cached one: every delay is a fresh random value, and a wait is a value
  // here, so caching would only grow a table by one entry per retry.
  co_await engine::WaitForSeconds(delaySeconds);
  // Goes through the ordinary loader, so when an interstitial or rewarded load is already under
  // way after the wait, this one is dropped, though the retry was counted.
  LoadFor(type);
}

double AdsManager::DrawJitter() {
  double u = 0;
  if (retryJitter) {
    u = retryJitter();
  } else {
    // A new source for every draw, seeded by the device, so that phones which failed together do
    // not retry together.
    std::random_device device;
    // Two 32-bit draws fill one 64-bit seed; the cast comes first because shifting a 32-bit value
    // by 32 is undefined.
    std::mt19937_64 source((static_cast<uint64_t>(device()) << 32) ^ device());
    u = std::uniform_real_distribution<double>(0.0, 1.0)(source);
  }
  // Written as a negation because NaN fails every ordered comparison: u < 0.0 would let it
  // through, and the delay would become NaN.
  if (!(u >= 0.0)) u = 0.0;  // NaN and negatives
  // retryJitter may return 1 or more; 1.0 and 7 both become the largest double below 1, which
  // keeps the jitter from exceeding the base.
  if (u >= 1.0) u = std::nextafter(1.0, 0.0);
  return u;
}

}  // namespace game
