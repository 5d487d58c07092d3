// servicepanels: renders one service screen over a stand-in game screen to a PNG.
//
//   servicepanels PANEL FILE.png [--assets DIR] [--size WxH]
//
// PANEL: none (the game screen alone), interstitial, rewarded (mid-countdown), rewarded-earned, app-open, banner, load-failed, consent,
// consent-error, offline, review-prompt, review-card. Runs headless (SDL's offscreen driver when
// there is no display) with a fixed step, so the same command gives the same picture.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "content/ads/ServiceObjects.h"
#include "content/ui/ConnectionAlert.h"
#include "content/ui/ConsentUi.h"
#include "content/ui/ReviewPrompt.h"
#include "content/ui/UiKit.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/DiskCacheManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/StoreReview.h"
#include "gl/GlRenderer.h"
#include "gl/Image.h"
#include "save/MemorySaveStore.h"
#include "sdl/SdlHost.h"
#include "services/LocalServices.h"

#ifndef CROWDRUN_DEFAULT_ASSETS
#define CROWDRUN_DEFAULT_ASSETS "assets"
#endif

namespace {

namespace ui = engine::ui;
namespace kit = content::uikit;

constexpr const char* kPanels =
    "none, interstitial, rewarded, rewarded-earned, app-open, banner, load-failed, consent, consent-error, offline, review-prompt, review-card";

void Usage() { std::fprintf(stderr, "usage: servicepanels PANEL FILE.png [--assets DIR] [--size WxH]\n  PANEL: %s\n", kPanels); }

/// A stand-in for the game's home screen: the day sky, the stage line, the coins and a start hint,
/// so a panel is seen over something a player would recognise.
void BuildHome(engine::World& world) {
  engine::GameObject& root = world.CreateGameObject("HomeCanvas");
  kit::MakeCanvas(root, 0);
  kit::Picture(world, kit::Stretch(world, root.transform(), "Sky"), "art/sky/sky_day", engine::Color::White(), false);
  engine::GameObject& stage = kit::Node(world, root.transform(), "stageText", {0.5f, 1}, {0, -260}, {700, 110});
  kit::Label(stage, "Stage : 03", 72);
  engine::GameObject& coins = kit::Node(world, root.transform(), "coin", {1, 1}, {-190, -110}, {300, 100});
  kit::Picture(world, coins, nullptr, engine::Color{0.17f, 0.14f, 0.25f, 0.55f}, false);
  kit::Label(kit::Stretch(world, coins.transform(), "Amount"), "1250", 60);
  engine::GameObject& hint = kit::Node(world, root.transform(), "tapToStartText", {0.5f, 0}, {0, 420}, {900, 110});
  kit::Label(hint, "TAP TO START", 84);
  kit::PlainPill(world, root.transform(), "WatchAdButton", "orange", {0.5f, 0}, {0, 620}, {560, 170}, "FREE +50", 61);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    Usage();
    return 2;
  }
  const std::string panel = argv[1];
  const std::string out = argv[2];
  std::string assets = CROWDRUN_DEFAULT_ASSETS;
  int width = 540, height = 960;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 && width >= 64 &&
               height >= 64 && width <= 4096 && height <= 4096) {
    } else {
      Usage();
      return 2;
    }
  }

  auto host = sdl::CreateHost();
  host::WindowOptions window;
  window.width = width;
  window.height = height;
  window.hidden = true;
  window.vsync = false;
  window.allowOpenUrl = false;
  if (!host->Open(window)) return 1;

  platform::MemorySaveStore store;
  engine::World world;
  world.time.fixedStep = 1.0f / 60;
  world.saveStore = &store;
  world.resources.SetRoot(assets);
  host->Attach(world);
  gl::GlRenderer renderer;
  if (!renderer.Init(assets)) return 1;
  world.SetRenderer(&renderer);

  platform::ServiceSettings settings;
  settings.ads.loadLatencySeconds = 0.1f;
  settings.reachability.mode = platform::ReachabilitySettings::Mode::ForceOnline;
  int frames = 30;                    // after the trigger
  std::function<void()> trigger;      // what the player does once the services are up
  if (panel == "load-failed") settings.ads.fill(engine::AdFormat::Rewarded) = 0;
  if (panel == "consent" || panel == "consent-error") settings.consent.region = platform::ConsentStandInSettings::Region::EEA;
  if (panel == "consent-error") settings.consent.updateError = true;
  if (panel == "offline") settings.reachability.mode = platform::ReachabilitySettings::Mode::ForceOffline;
  auto services = std::make_unique<platform::LocalServices>(world, settings, &store);

  world.RegisterScene("Loading", [](engine::World& w, engine::Scene&) {
    w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
    content::CreateAdsManager(w);
  });
  world.RegisterScene("Home", [&](engine::World& w, engine::Scene&) {
    BuildHome(w);
    if (panel == "consent" || panel == "consent-error") content::CreateConsent(w);
    if (panel == "offline") content::CreateInternetConnectionChecker(w);
    if (panel == "review-prompt" || panel == "review-card") {
      auto& manager = w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      content::CreateReviewPanel(w, manager);
    }
  });
  renderer.SetViewport(host->drawableSize());
  world.LoadSceneImmediately("Loading");
  world.LoadSceneImmediately("Home");

  game::AdsManager* ads = game::AdsManager::Instance();
  if (panel == "interstitial") {
    trigger = [&] { ads->ShowInterstitialAd(); };
  } else if (panel == "rewarded") {
    trigger = [&] { ads->ShowRewardedAd(); };
    frames = 125;  // two seconds into the five-second countdown
  } else if (panel == "rewarded-earned") {
    trigger = [&] { ads->ShowRewardedAd(); };
    frames = 320;  // the countdown is over: reward earned, close offered
  } else if (panel == "app-open") {
    trigger = [&] { ads->ShowAppOpenAd(); };
  } else if (panel == "banner") {
    trigger = [&] { ads->LoadBannerAd(); };
  } else if (panel == "load-failed") {
    trigger = [&] { ads->ShowRewardedAd(); };
  } else if (panel == "review-prompt") {
    store.Save("stage", int32_t{3});
    trigger = [&] { game::GameManager::Instance(world)->reviewPanel->SetActive(true); };
  } else if (panel == "review-card") {
    trigger = [&] { game::StoreReview::LaunchReview(world); };
  } else if (panel != "consent" && panel != "consent-error" && panel != "offline" && panel != "none") {
    std::fprintf(stderr, "servicepanels: unknown panel '%s'\n", panel.c_str());
    Usage();
    return 2;
  }

  // Let the ads load (0.1 s), then act and let the panel settle.
  for (int f = 0; f < 60 + (trigger ? frames : 0); ++f) {
    if (!host->PollEvents(world)) break;
    renderer.SetViewport(host->drawableSize());
    if (f == 60 && trigger) trigger();
    world.Frame(1.0f / 60);
  }
  gl::Image image;
  const bool ok = renderer.CaptureFrame(image) && gl::WritePng(out, image);
  services.reset();
  if (!ok) return 1;
  engine::Log::Info("servicepanels: wrote " + out);
  return 0;
}
