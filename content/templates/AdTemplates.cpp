#include "content/templates/AdTemplates.h"

#include "content/ui/UiKit.h"

namespace content {

namespace ui = engine::ui;
namespace kit = uikit;

namespace {
// Over the game's panels, under the ads network's own screens.
constexpr int kNoticeSortingOrder = 30000;
}  // namespace

engine::GameObject& RegisterAdLoadFailedTemplate(engine::World& world) {
  engine::GameObject& root = world.CreateTemplate(kAdLoadFailedTemplate);
  root.SetActive(false);
  kit::MakeCanvas(root, kNoticeSortingOrder);
  // A toast in the lower middle of the screen, over the reward buttons' area. It takes no taps: a
  // second press of the reward button goes through and is simply not answered twice.
  engine::GameObject& card = kit::Child(world, root.transform(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 300}, {0, -260});
  kit::Picture(card, world.resources.LoadSprite("art/ui/notice_dark"), engine::Color::White(), false);
  engine::GameObject& icon = kit::Child(world, card.transform(), "Icon", {0, 0.5f}, {0, 0.5f}, {150, 150}, {130, 0});
  kit::Picture(icon, world.resources.LoadSprite("art/ui/icons/icon_video_ad"), engine::Color::White(), false);
  engine::GameObject& title = kit::Child(world, card.transform(), "Title", {0, 0.5f}, {1, 0.5f}, {-280, 90}, {110, 45});
  kit::Label(title, "No ad available right now", 46, ui::TextAnchor::MiddleLeft);
  engine::GameObject& line = kit::Child(world, card.transform(), "Line", {0, 0.5f}, {1, 0.5f}, {-280, 70}, {110, -45});
  kit::Label(line, "Please try again in a moment.", 38, ui::TextAnchor::MiddleLeft, engine::Color::Hex(0xffe9a8));
  world.resources.RegisterTemplate(kAdLoadFailedTemplate, &root);
  return root;
}

}  // namespace content
