// AdsManager: showing ads, paying rewards, the load-failed panel, the banner and pause/resume.
#include <atomic>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsManagerLine.h"
#include "game/ads/AdsManagerTexts.h"
#include "game/core/MethodRegistry.h"
#include "game/core/YieldInstructionCache.h"

namespace game {

using engine::AdFormat;
namespace Log = engine::Log;

// ---- Full-screen ads ----

void AdsManager::ShowInterstitialAd() {
  if (!link_) return;
  // The handle is copied under the lock and used after the lock is released, so replacing
  // `_interstitialAd` in the meantime cannot free the ad while it is checked and shown. The other
  // full-screen formats take their handles the same way.
  std::shared_ptr<engine::FullScreenAd> ad;
  {
    Lock lock(link_->mutex);
    ad = _interstitialAd;
  }
  if (ad && ad->CanShowAd()) {
    // Timer and flags change here only once an ad can be shown; the two rewarded methods reset the
    // timer even when nothing can be.
    elapsedTime = 0;
    flagInterstitial = false;
    isInterstitialAdShowing = true;
    Log::Info("Showing interstitial ad.");
    // This has to come before `Show`: `ReplaceStale` would otherwise take an ad already on screen
    // for an expired one and load another.
    MarkShown(AdFormat::Interstitial, ad);
    ad->Show();
    return;
  }
  Log::Error("Interstitial ad is not ready yet.");
  Lock lock(link_->mutex);
  // A count of 3 is set back to 0 and starts a load; a count of 2 is left as it is. Using `find`
  // avoids creating an entry for a type that has none.
  if (auto it = _retryCount.find(AdType::Interstitial); it != _retryCount.end() && it->second > 2) {
    it->second = 0;  // the retries are used up: this request starts a fresh series
    LoadInterstitialAd();
  }
  // `ReplaceStale` locks the same mutex while this scope still holds it, so the mutex must allow
  // one thread to lock it repeatedly.
  if (ad) ReplaceStale(AdFormat::Interstitial, ad);
}

void AdsManager::ShowRewardedAd() {
  elapsedTime = 0;
  flagInterstitial = false;
  if (!link_) return;
  std::shared_ptr<engine::FullScreenAd> ad;
  {
    Lock lock(link_->mutex);
    ad = _rewardedAd;
  }
  if (ad && ad->CanShowAd()) {
    isRewardAdShowing = true;
    MarkShown(AdFormat::Rewarded, ad);
    // The callbacks are captured at the moment of showing, so one registered while this ad is on
    // screen is not paid by it.
    ShowRewarded(*ad, Snapshot(OnRewardAdComplete), false);
    return;
  }
  // Of the four full-screen formats, this is the one that tells the player on screen that no ad
  // could be shown.
  StartCoroutine(ShowLoadFailed());
  Lock lock(link_->mutex);
  if (auto it = _retryCount.find(AdType::Rewarded); it != _retryCount.end() && it->second > 2) {
    Log::Info("Reward AD Deadlock Clear");
    it->second = 0;
    LoadRewardedAd();
  }
  if (ad) ReplaceStale(AdFormat::Rewarded, ad);
}

void AdsManager::ShowRewardedInterstitialAd() {
  elapsedTime = 0;
  flagInterstitial = false;
  if (!link_) return;
  std::shared_ptr<engine::FullScreenAd> ad;
  {
    Lock lock(link_->mutex);
    ad = _rewardedInterstitialAd;
  }
  if (!ad || !ad->CanShowAd()) {
    // A missing ad brings no notice and no retry reset here; a held one that cannot be shown goes
    // to the stale check.
    if (ad) ReplaceStale(AdFormat::RewardedInterstitial, ad);
    return;
  }
  isRewardedInterstitialAdShowing = true;
  MarkShown(AdFormat::RewardedInterstitial, ad);
  ShowRewarded(*ad, Snapshot(OnRewardedInterstitialAdComplete), true);
}

void AdsManager::ShowAppOpenAd() {
  if (!link_) return;
  std::shared_ptr<engine::FullScreenAd> ad;
  {
    Lock lock(link_->mutex);
    ad = _appOpenAd;
  }
  if (ad && ad->CanShowAd()) {
    Log::Info("Showing app open ad.");
    MarkShown(AdFormat::AppOpen, ad);
    ad->Show();
    return;
  }
  Log::Error("App open ad is not ready yet.");
  if (ad) ReplaceStale(AdFormat::AppOpen, ad);
}

void AdsManager::ReplaceStale(AdFormat format, const std::shared_ptr<engine::FullScreenAd>& held) {
  // An ad that is held but can no longer be shown, and was never shown by us, has expired. No
  // event ever replaces an expired ad: without this it would stay held for the rest of the
  // session. (An ad we showed is replaced when it closes or fails to open.)
  {
    Lock lock(link_->mutex);
    // `held` must not be null. `lock()` gives null once the last shown ad is freed, so equality
    // means the held ad is the very one already shown, and its own events take care of the
    // replacement.
    if (shown_[static_cast<size_t>(format)].lock() == held) return;
  }
  Log::Info(std::string("AdsManager: the loaded ") + AdFormatName(format) + " ad can no longer be shown, loading a new one");
  switch (format) {
    case AdFormat::Interstitial: LoadInterstitialAd(); break;
    case AdFormat::Rewarded: LoadRewardedAd(); break;
    case AdFormat::RewardedInterstitial: LoadRewardedInterstitialAd(); break;
    case AdFormat::AppOpen: LoadAppOpenAd(); break;
    case AdFormat::Banner: break;
  }
}

bool AdsManager::AppOpenAdReady() {
  const AdsManager* ads = Instance();
  return ads && ads->IsAppOpenAdLoaded();
}

bool AdsManager::IsAppOpenAdLoaded() const {
  if (!link_) return false;
  std::shared_ptr<engine::FullScreenAd> ad;
  {
    Lock lock(link_->mutex);
    ad = _appOpenAd;
  }
  // Holding an ad is not enough, because a loaded one can expire; the ad itself is asked each
  // time.
  return ad && ad->CanShowAd();
}

// ---- Rewards ----

void AdsManager::AddMethodOnRewardAdComplete(ADCompleteDelegate callback) {
  // Clearing first keeps a single callback: registering A and then B before an ad is shown pays B
  // alone.
  OnRewardAdComplete.Clear();
  OnRewardAdComplete.Add(std::move(callback));
}

void AdsManager::AddMethodOnRewardedInterstitialAdComplete(ADCompleteDelegate callback) {
  OnRewardedInterstitialAdComplete.Clear();
  OnRewardedInterstitialAdComplete.Add(std::move(callback));
}

void AdsManager::MarkShown(AdFormat format, const std::shared_ptr<engine::FullScreenAd>& ad) {
  Lock lock(link_->mutex);
  // There is one slot per format, indexed by the enum's value. The slot is a weak handle, so
  // remembering an ad does not keep it alive.
  shown_[static_cast<size_t>(format)] = ad;
}

// Storing the revision beside the list lets the payout tell later whether the list has changed
// since the ad was shown.
AdsManager::Payout AdsManager::Snapshot(const ADCompleteEvent& list) { return Payout{list, list.revision()}; }

void AdsManager::ShowRewarded(engine::FullScreenAd& ad, Payout payout, bool rewardedInterstitial) {
  // The reward handler holds the link instead of `this`, because it may run after the manager is
  // gone.
  std::shared_ptr<Link> link = link_;
  // `exchange` returns the previous value: the first delivery reads false and goes on, a second
  // reads true and stops. Each call makes a new flag, so the next show can pay again.
  auto paid = std::make_shared<std::atomic<bool>>(false);
  auto rewards = std::make_shared<const Payout>(std::move(payout));
  ad.Show([link, paid, rewards, rewardedInterstitial](const engine::AdReward&) {
    // Any thread. A second delivery for the same show pays nothing.
    if (paid->exchange(true)) return;
    if (!link->dispatcher) return;
    // The payout leaves the ad's thread here. The manager is looked up under the lock when the job
    // runs, so one that went away in between gets no payout.
    link->dispatcher->Enqueue([link, rewards, rewardedInterstitial] {
      Lock lock(link->mutex);
      AdsManager* m = link->manager;
      if (!m) return;
      m->StartCoroutine(rewardedInterstitial ? m->InvokeRewardedInterstitialAdComplete(*rewards)
                                             : m->InvokeRewardAdComplete(*rewards));
    });
  });
}

engine::Routine AdsManager::InvokeRewardAdComplete(Payout payout) {
  // Waiting a frame moves the callbacks out of the dispatcher's job, which holds the link's lock
  // while it starts this coroutine. `payout` is passed by value so that it lives in the coroutine
  // across the wait.
  co_await engine::NextFrame{};
  payout.rewards.Invoke();
  // The reward is used up, unless a new one was registered meanwhile: that one waits for its own ad.
  if (OnRewardAdComplete.revision() == payout.revision) OnRewardAdComplete.Clear();
}

engine::Routine AdsManager::InvokeRewardedInterstitialAdComplete(Payout payout) {
  co_await engine::NextFrame{};
  payout.rewards.Invoke();
  // If the revision was 4 at show time and is still 4, the list is cleared; any other number means
  // it was changed, and it stays.
  if (OnRewardedInterstitialAdComplete.revision() == payout.revision) OnRewardedInterstitialAdComplete.Clear();
}

engine::Routine AdsManager::ShowLoadFailed() {
  // The reference reads as null once the panel's scene is gone, so the next failure builds a new
  // panel.
  engine::GameObject* panel = _loadFailedPanel.get();
  if (!panel) {
    engine::GameObject* original = world().resources.Load("AD_LoadFailed");
    if (!original) {
      Log::Error("AdsManager: the AD_LoadFailed panel template is missing, no notice shown");
      co_return;
    }
    panel = &world().Instantiate(*original);  // a root of the current scene, gone with it
    // A template saved visible would count as "already showing" and never be shown or hidden.
    panel->SetActive(false);
    _loadFailedPanel = engine::Ref<engine::GameObject>(panel);
  }
  // A failure during the notice does not extend it: with calls at 0 and 1.5 seconds, the panel
  // still hides at 2.
  if (panel->activeSelf()) co_return;
  panel->SetActive(true);
  // The local copy ties the delayed hide to this panel: one destroyed during the wait is skipped,
  // and a successor in `_loadFailedPanel` is not hidden early.
  const engine::Ref<engine::GameObject> shown = _loadFailedPanel;
  co_await YieldInstructionCache::WaitForSeconds(2.0f);
  if (engine::GameObject* p = shown.get()) p->SetActive(false);
}

// ---- Banner ----

void AdsManager::LoadBannerAd() {
  Dispatch([](AdsManager& m) {
    if (!m._bannerView) m.CreateBannerView();
    // Creation leaves the view null without an ads service, hence the second check. An existing
    // view is reused for the new request.
    if (!m._bannerView) return;
    engine::AdRequest request;
    Log::Info("Loading banner ad.");
    m._bannerView->LoadAd(request);
  });
}

void AdsManager::CreateBannerView() {
  if (!link_) return;
  Lock lock(link_->mutex);
  Log::Info("Creating banner view");
  // `DestroyBannerView` takes the lock again, so this too relies on repeated locking. The old view
  // goes before the service is checked: without a service, no banner remains.
  if (_bannerView) DestroyBannerView();
  engine::AdsSdk* sdk = link_->sdk;
  if (!sdk) {
    Log::Warning("AdsManager: no ads service, no banner");
    return;
  }
  _bannerView = sdk->CreateBannerView(UnitId(AdFormat::Banner), engine::AdSize::Banner(), engine::AdPosition::Bottom);
  // The handlers are attached before `LoadBannerAd` sends its request, so the first answer is
  // logged as well.
  if (_bannerView) ListenToAdEvents();
}

void AdsManager::DestroyBannerView() {
  if (!link_) return;
  Lock lock(link_->mutex);
  if (!_bannerView) return;
  Log::Info("Destroying banner view.");
  _bannerView->Destroy();
  _bannerView.reset();
}

// This and `HideAd` act on the banner, not on full-screen ads, and do nothing until a view exists;
// neither loads one.
void AdsManager::ShowAd() {
  std::shared_ptr<engine::BannerView> view = bannerView();
  if (!view) return;
  Log::Info("Showing banner view.");
  view->Show();
}

void AdsManager::HideAd() {
  std::shared_ptr<engine::BannerView> view = bannerView();
  if (!view) return;
  Log::Info("Hiding banner view.");
  view->Hide();
}

float AdsManager::BannerHeightOnScreen() const {
  if (!link_) return 0;
  Lock lock(link_->mutex);
  if (!_bannerView || !_bannerView->IsShowing()) return 0;
  const float height = _bannerView->GetHeightInPixels();
  // NaN would slip past the `pixels <= 0` test in `KeepAboveBanner` and reach the layout, so a
  // height that is not finite and positive counts as no banner.
  return std::isfinite(height) && height > 0 ? height : 0.0f;
}

void AdsManager::ListenToAdEvents() {
  std::shared_ptr<engine::BannerView> view = bannerView();
  if (!view) return;
  // The handlers keep this pointer for as long as they live, which works because the texts have
  // static storage.
  const FormatTexts* texts = &kBannerTexts;
  // Banner events only log; a weak handle keeps the view from owning itself through its handlers.
  std::weak_ptr<engine::BannerView> weak = view;
  // The load's answer and the impression it brings come in whatever frame they come in, often one
  // of the road: their lines are put together on the stack.
  view->OnBannerAdLoaded.Subscribe([texts, weak] {
    std::shared_ptr<engine::BannerView> v = weak.lock();
    AdsManagerLine line;
    line << texts->loaded;
    // If the view is already gone, the line ends after its prefix. Text too long for the stack
    // line is built again below as a string.
    if (v) line.Append([&v](char* out, size_t size) { return v->WriteResponseText(out, size); });
    if (line.fits()) {
      Log::Info(line.text());
    } else {
      Log::Info(std::string(texts->loaded) + (v ? v->GetResponseInfo().ToString() : std::string()));
    }
  });
  view->OnBannerAdLoadFailed.Subscribe([texts](const engine::AdError& error) {
    AdsManagerLine line;
    line << texts->loadFailed;
    line.Append([&error](char* out, size_t size) { return error.Write(out, size); });
    if (line.fits()) {
      Log::Error(line.text());
    } else {
      Log::Error(std::string(texts->loadFailed) + error.ToString());
    }
  });
  view->OnAdPaid.Subscribe([texts](const engine::AdValue& value) { LogPaidLine(texts->paid, value); });
  view->OnAdImpressionRecorded.Subscribe([texts] { Log::Info(texts->impression); });
  view->OnAdClicked.Subscribe([texts] { Log::Info(texts->clicked); });
  view->OnAdFullScreenContentOpened.Subscribe([texts] { Log::Info(texts->opened); });
  view->OnAdFullScreenContentClosed.Subscribe([texts] { Log::Info(texts->closed); });
}

// ---- Call by name ----

void AdsManager::RegisterPublicMethods() {
  // These strings are the lookup keys, for example for `selectedMethodName` in `GDPR`; renaming a
  // method must leave its key unchanged, or stored names stop matching.
  MethodRegistry::Register<AdsManager>("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
  MethodRegistry::Register<AdsManager>("ShowRewardedAd", &AdsManager::ShowRewardedAd);
  MethodRegistry::Register<AdsManager>("ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd);
  MethodRegistry::Register<AdsManager>("ShowAppOpenAd", &AdsManager::ShowAppOpenAd);
  MethodRegistry::Register<AdsManager>("LoadBannerAd", &AdsManager::LoadBannerAd);
  MethodRegistry::Register<AdsManager>("ShowAd", &AdsManager::ShowAd);
  MethodRegistry::Register<AdsManager>("HideAd", &AdsManager::HideAd);
  MethodRegistry::Register<AdsManager>("LoadInterstitialAd", &AdsManager::LoadInterstitialAd);
  MethodRegistry::Register<AdsManager>("LoadRewardedAd", &AdsManager::LoadRewardedAd);
  MethodRegistry::Register<AdsManager>("LoadRewardedInterstitialAd", &AdsManager::LoadRewardedInterstitialAd);
  MethodRegistry::Register<AdsManager>("LoadAppOpenAd", &AdsManager::LoadAppOpenAd);
}

// ---- Pause and resume ----

void AdsManager::OnApplicationPause(bool paused) {
  if (!link_) return;
  if (paused) {
    Log::Info("____________BackGround____________");
    return;
  }
  if (isNewStart) return;
  // The flags are used up by one resume: after a rewarded ad the first return clears them and
  // shows nothing, and the next return may show an app-open ad.
  if (isRewardedInterstitialAdShowing || isRewardAdShowing || isInterstitialAdShowing || isGDPRShowing) {
    // Back from a full-screen ad, a review or a consent form: no app-open ad on top of it.
    isRewardedInterstitialAdShowing = false;
    isRewardAdShowing = false;
    isInterstitialAdShowing = false;
    isGDPRShowing = false;
    return;
  }
  Log::Info("____________ForeGround____________");
  ShowAppOpenAd();
}

}  // namespace game
