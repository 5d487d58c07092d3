/*
 * Builds the offline alert as a hidden canvas, and a checker that holds a reference to it. The
 * checker sits on an object of its own, so switching the alert off does not switch off the
 * component that has to bring it back.
 */
#include "content/ui/ConnectionAlert.h"

#include "content/ui/UiKit.h"

namespace content {

namespace ui = engine::ui;
namespace kit = uikit;

namespace {
// Over the game's panels, under the ad notice and the ads network's screens.
constexpr int kAlertSortingOrder = 29000;
}  // namespace

engine::GameObject& CreateConnectionAlert(engine::World& world) {
  engine::GameObject& root = world.CreateGameObject("ConnectionAlert");
  // Switched off before the canvas and its children are added, so a half-built alert is never
  // active.
  root.SetActive(false);
  kit::MakeCanvas(root, kAlertSortingOrder);
  engine::Transform& t = root.transform();
  kit::Picture(world, kit::Stretch(world, t, "Backdrop"), nullptr, engine::Color{0.07f, 0.05f, 0.12f, 0.72f});
  engine::GameObject& card = kit::Node(world, t, "Card", {0.5f, 0.5f}, {0, 40}, {900, 760});
  kit::Picture(world, card, "art/ui/card_alert");
  engine::Transform& c = card.transform();
  // Offsets run from the card's top edge to each element's centre: the icon fills 60 to 280, the
  // title 310 to 410 and the body 430 to 630 of the card's 760 units.
  engine::GameObject& icon = kit::Node(world, c, "Icon", {0.5f, 1}, {0, -170}, {220, 220});
  kit::Picture(world, icon, "art/ui/icons/icon_no_signal", engine::Color::White(), false);
  engine::GameObject& title = kit::Node(world, c, "Title", {0.5f, 1}, {0, -360}, {800, 100});
  kit::Label(title, "No internet connection", 62, kit::kPlum);
  engine::GameObject& body = kit::Node(world, c, "Body", {0.5f, 1}, {0, -530}, {780, 200});
  kit::Label(body, "Check your Wi-Fi or mobile data. The game carries on as soon as you are back online.", 42,
             kit::kMutedPlum, ui::TextAnchor::UpperCenter);
  return root;
}

game::InternetConnectionChecker& CreateInternetConnectionChecker(engine::World& world) {
  engine::GameObject& alert = CreateConnectionAlert(world);
  auto& checker = world.CreateGameObject("InternetConnectionChecker").AddComponent<game::InternetConnectionChecker>();
  // The reference is still empty while AddComponent runs, so the checker cannot use the alert at
  // that moment.
  checker.connectionAlert = engine::Ref<engine::GameObject>(alert);
  return checker;
}

}  // namespace content
