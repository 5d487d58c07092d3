/*
 * Builds a full-screen cover with a runner picture, a caption and a progress bar, then registers
 * it as a template under the name LoadingSceneController defines. All the building happens in the
 * constructor of a per-world service, so the first request for the template creates it. The
 * controller on the root holds references to the canvas group and the bar's fill image, both of
 * which start at zero.
 */
#include "content/templates/LoadingOverlay.h"

#include "content/ui/UiKit.h"
#include "game/scenes/LoadingSceneController.h"

namespace content {

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;

constexpr Color kCover = Color::Hex(0x3a2f58);

// The template, made once per world and kept by the world.
struct LoadingOverlayContent {
  explicit LoadingOverlayContent(engine::World& world);
  // Not owned here: the world keeps the object.
  GameObject* root = nullptr;
};

LoadingOverlayContent::LoadingOverlayContent(engine::World& world) {
  GameObject& overlay = world.CreateTemplate(game::LoadingSceneController::kTemplateName);
  uikit::MakeCanvas(overlay, kLoadingOverlaySortingOrder);
  auto& group = overlay.AddComponent<ui::CanvasGroup>();
  group.alpha = 0;  // LoadScene fades it in

  // The cover takes every tap: nothing under it is pressed while the next scene loads.
  GameObject& cover = uikit::Stretch(world, overlay.transform(), "Cover");
  uikit::Picture(world, cover, nullptr, kCover);

  GameObject& runner = uikit::Node(world, overlay.transform(), "Runner", {0.5f, 0.5f}, {0, 180}, {360, 360});
  uikit::Picture(world, runner, "art/characters/runner_01_mint", Color::White(), false).preserveAspect = true;
  GameObject& caption = uikit::Node(world, overlay.transform(), "Caption", {0.5f, 0.5f}, {0, -70}, {800, 110});
  uikit::Label(caption, "GET READY!", 84, uikit::kCream);

  const uikit::Bar bar = uikit::ProgressBar(world, overlay.transform(), "ProgressBar", {0.5f, 0.5f}, {0, -220}, {760, 80});
  bar.fill->fillAmount = 0;

  auto& controller = overlay.AddComponent<game::LoadingSceneController>();
  controller.canvasGroup = engine::Ref<ui::CanvasGroup>(group);
  controller.progressBar = engine::Ref<ui::Image>(*bar.fill);
  // Registered after the controller's references are set, so a lookup by name finds a fully wired
  // overlay.
  world.resources.RegisterTemplate(game::LoadingSceneController::kTemplateName, &overlay);
  root = &overlay;
}

}  // namespace

// The constructor has set root by the time the service is returned, so no null check is needed.
GameObject& LoadingOverlayTemplate(engine::World& world) { return *world.Service<LoadingOverlayContent>().root; }

}  // namespace content
