/*
 * Assembles the first scene's loading flow. BuildLoadingFlow creates the ad manager, the beacon
 * manager, the overlay template and the optimizer, and puts up the loading screen last. The screen
 * and the optimizer are both built on inactive objects, so their components get their fields
 * before activation lets them run. After that the LoadingManager on the canvas drives the group,
 * bar and texts through the references it was handed.
 */
#include "content/scenes/LoadingScene.h"

#include "content/ads/ServiceObjects.h"
#include "content/ui/UiKit.h"
#include "content/templates/LoadingOverlay.h"
#include "game/scenes/LoadingManager.h"
#include "game/scenes/LoadingSceneOptimizer.h"
#include "game/util/SafeArea.h"

namespace content {

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;

}  // namespace

LoadingScreen CreateLoadingScreen(engine::World& world) {
  LoadingScreen screen;
  GameObject& canvas = world.CreateGameObject("LoadingCanvas");
  canvas.SetActive(false);  // wired before it wakes
  uikit::MakeCanvas(canvas, 0);
  auto& group = canvas.AddComponent<ui::CanvasGroup>();
  group.alpha = 0;  // the manager fades it in

  // Created before the safe area and directly under the canvas, so the picture fills the whole
  // screen and stays behind everything readable.
  GameObject& sky = uikit::Stretch(world, canvas.transform(), "Background");
  uikit::Picture(world, sky, "art/sky/sky_day");

  // Everything that must stay readable keeps clear of a notch and a home bar.
  GameObject& safe = uikit::Stretch(world, canvas.transform(), "SafeArea");
  safe.AddComponent<game::SafeArea>();

  GameObject& icon = uikit::Node(world, safe.transform(), "Icon", {0.5f, 0.5f}, {0, 170}, {520, 520});
  uikit::Picture(world, icon, "art/app_icon", Color::White(), false);
  GameObject& title = uikit::Node(world, safe.transform(), "Title", {0.5f, 1.0f}, {0, -300}, {1000, 200});
  uikit::Label(title, "CROWD RUN", 150, uikit::kCream);

  // The bar, percentage and version are all anchored to the bottom edge of the safe area, so their
  // spacing is the same at any screen height: the percentage sits 110 units below the bar (470 -
  // 360).
  const uikit::Bar bar = uikit::ProgressBar(world, safe.transform(), "progressBar", {0.5f, 0.0f}, {0, 470}, {820, 90});
  auto& slider = bar.object->AddComponent<ui::Slider>();
  slider.fillRect = engine::Ref<ui::RectTransform>(*bar.fillRect);
  // The range is 0 to 1, so progress is written to the slider as a fraction; the starting value of
  // 0 agrees with the "0.0%" text below.
  slider.SetMinValue(0.0f);
  slider.SetMaxValue(1.0f);
  slider.SetValue(0.0f);
  GameObject& percent = uikit::Node(world, safe.transform(), "progressText", {0.5f, 0.0f}, {0, 360}, {600, 100});
  ui::Text& percentText = uikit::Label(percent, "0.0%", 68, uikit::kPlum);
  GameObject& version = uikit::Node(world, safe.transform(), "versionText", {0.5f, 0.0f}, {0, 90}, {600, 70});
  ui::Text& versionText = uikit::Label(version, "", 44, uikit::kPlum);

  auto& manager = canvas.AddComponent<game::LoadingManager>();
  // All four references must be set before the canvas is activated below, since that is when the
  // manager wakes.
  manager.canvasGroup = engine::Ref<ui::CanvasGroup>(group);
  manager.progressBar = engine::Ref<ui::Slider>(slider);
  manager.progressText = engine::Ref<ui::Text>(percentText);
  manager.versionText = engine::Ref<ui::Text>(versionText);
  canvas.SetActive(true);

  screen.canvas = &canvas;
  screen.manager = &manager;
  screen.group = &group;
  screen.bar = &slider;
  screen.percent = &percentText;
  screen.version = &versionText;
  return screen;
}

game::LoadingSceneOptimizer& CreateLoadingSceneOptimizer(engine::World& world) {
  GameObject& host = world.CreateGameObject("LoadingSceneOptimizer");
  host.SetActive(false);
  // Added while the host is inactive, so keepAcrossLoads is already true when the component wakes.
  auto& optimizer = host.AddComponent<game::LoadingSceneOptimizer>();
  optimizer.keepAcrossLoads = true;
  host.SetActive(true);
  return optimizer;
}

void BuildLoadingFlow(engine::World& world) {
  CreateAdsManager(world);
  CreateBeaconManager(world);
  LoadingOverlayTemplate(world);
  CreateLoadingSceneOptimizer(world);
  CreateLoadingScreen(world);
}

}  // namespace content
