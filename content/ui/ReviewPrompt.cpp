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
  kit::Picture(kit::Fill(world, t, "Backdrop"), nullptr, engine::Color{0.07f, 0.05f, 0.12f, 0.6f});
  engine::GameObject& card = kit::Child(world, t, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 900}, {0, 60});
  kit::Picture(card, world.resources.LoadSprite("art/ui/card_prompt"));
  engine::Transform& c = card.transform();
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& star =
        kit::Child(world, c, "Star" + std::to_string(i + 1), {0.5f, 1}, {0.5f, 1}, {130, 130}, {(i - 2) * 145.0f, -150});
    kit::Picture(star, world.resources.LoadSprite("art/ui/icons/icon_star"), engine::Color::White(), false);
  }
  engine::GameObject& title = kit::Child(world, c, "Title", {0.5f, 1}, {0.5f, 1}, {800, 100}, {0, -300});
  kit::Label(title, "Enjoying crowdrun?", 66, ui::TextAnchor::MiddleCenter, kit::kPlum);
  engine::GameObject& body = kit::Child(world, c, "Body", {0.5f, 1}, {0.5f, 1}, {760, 150}, {0, -430});
  kit::Label(body, "A quick rating on the store helps us make more stages.", 42, ui::TextAnchor::UpperCenter, kit::kMutedPlum);
  ui::Button& yes = kit::PillButton(world, c, "YesButton", "art/ui/button_pill_green", "Rate it", {0.5f, 0}, {620, 170}, {0, 290});
  ui::Button& no = kit::PillButton(world, c, "NoButton", "art/ui/button_pill_grey", "Not now", {0.5f, 0}, {620, 170}, {0, 110});
  auto& panel = root.AddComponent<game::ReviewPanel>();
  panel.yesBtn = engine::Ref<ui::Button>(yes);
  panel.noBtn = engine::Ref<ui::Button>(no);
  manager.reviewPanel = engine::Ref<engine::GameObject>(root);
  return panel;
}

}  // namespace content
