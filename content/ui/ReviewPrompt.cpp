/*
 * Builds a store-rating prompt on its own canvas, a dimmed backdrop under one card with stars, two
 * texts and two buttons, then hands the buttons to a ReviewPanel component and the hidden root
 * object to the GameManager.
 */
#include "content/ui/ReviewPrompt.h"

#include "content/ui/UiKit.h"

namespace content {

namespace ui = engine::ui;
namespace kit = uikit;

namespace {
constexpr int kPromptSortingOrder = 1000;  // over the HUD, under every notice and alert
}  // namespace

game::ReviewPanel& CreateReviewPanel(engine::World& world, game::GameManager& manager) {
  engine::GameObject& root = world.CreateGameObject("ReviewPanel");
  root.SetActive(false);
  kit::MakeCanvas(root, kPromptSortingOrder);
  engine::Transform& t = root.transform();
  // Fills the canvas and takes taps, so the HUD under the prompt cannot be pressed while it is
  // open.
  kit::Picture(world, kit::Stretch(world, t, "Backdrop"), nullptr, engine::Color{0.07f, 0.05f, 0.12f, 0.6f});
  engine::GameObject& card = kit::Node(world, t, "Card", {0.5f, 0.5f}, {0, 60}, {900, 900});
  kit::Picture(world, card, "art/ui/card_prompt");
  engine::Transform& c = card.transform();
  // The offset is centred on the third star: x runs -290, -145, 0, 145, 290, so the 130-unit stars
  // stand 15 units apart.
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& star =
        kit::Node(world, c, "Star" + std::to_string(i + 1), {0.5f, 1}, {(i - 2) * 145.0f, -150}, {130, 130});
    kit::Picture(world, star, "art/ui/icons/icon_star", engine::Color::White(), false);
  }
  engine::GameObject& title = kit::Node(world, c, "Title", {0.5f, 1}, {0, -300}, {800, 100});
  kit::Label(title, "Enjoying crowdrun?", 66, kit::kPlum);
  engine::GameObject& body = kit::Node(world, c, "Body", {0.5f, 1}, {0, -430}, {760, 150});
  kit::Label(body, "A quick rating on the store helps us make more stages.", 42, kit::kMutedPlum,
             ui::TextAnchor::UpperCenter);
  // The pill struct is a temporary, but its button belongs to the scene object, so the reference
  // stays good after this statement.
  ui::Button& yes = *kit::PlainPill(world, c, "YesButton", "green", {0.5f, 0}, {0, 290}, {620, 170}, "Rate it", 61)
                         .button;
  ui::Button& no = *kit::PlainPill(world, c, "NoButton", "grey", {0.5f, 0}, {0, 110}, {620, 170}, "Not now", 61).button;
  auto& panel = root.AddComponent<game::ReviewPanel>();
  panel.yesBtn = engine::Ref<ui::Button>(yes);
  panel.noBtn = engine::Ref<ui::Button>(no);
  manager.reviewPanel = engine::Ref<engine::GameObject>(root);
  return panel;
}

}  // namespace content
