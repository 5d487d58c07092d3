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
  engine::GameObject& card = kit::Node(world, root.transform(), "Card", {0.5f, 0.5f}, {0, -260}, {900, 300});
  kit::Picture(world, card, "art/ui/notice_dark", engine::Color::White(), false);
  engine::GameObject& icon = kit::Node(world, card.transform(), "Icon", {0, 0.5f}, {130, 0}, {150, 150});
  kit::Picture(world, icon, "art/ui/icons/icon_video_ad", engine::Color::White(), false);
  engine::GameObject& title = kit::Child(world, card.transform(), "Title");
  kit::Rect(title, {0, 0.5f}, {1, 0.5f}, {110, 45}, {-280, 90});
  kit::Label(title, "No ad available right now", 46, engine::Color::White(), ui::TextAnchor::MiddleLeft);
  engine::GameObject& line = kit::Child(world, card.transform(), "Line");
  kit::Rect(line, {0, 0.5f}, {1, 0.5f}, {110, -45}, {-280, 70});
  kit::Label(line, "Please try again in a moment.", 38, engine::Color::Hex(0xffe9a8), ui::TextAnchor::MiddleLeft);
  world.resources.RegisterTemplate(kAdLoadFailedTemplate, &root);
  return root;
}

}  // namespace content
