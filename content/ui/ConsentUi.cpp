/*
 * Assembles the consent component with its error popup, a privacy gear and an optional reset
 * button, then points it at the ad manager. The link to the ad manager is a component reference
 * plus a method name held as text, so the name has to match a registered method. The ad manager is
 * looked up once, during the build, and has to exist before CreateConsent is called.
 */
#include "content/ui/ConsentUi.h"

#include "content/ui/UiKit.h"
#include "engine/Log.h"
#include "game/ads/AdsManager.h"

namespace content {

namespace ui = engine::ui;
namespace kit = uikit;

namespace {

constexpr int kButtonsSortingOrder = 900;   // with the HUD
constexpr int kPopupSortingOrder = 29500;   // over the game's panels, under the ads network's screens

// Returns the popup's root and hands the message text back through errorText, so the caller can
// wire both into the consent component. The root is still active on return.
engine::GameObject& CreateErrorPopup(engine::World& world, engine::Ref<ui::Text>& errorText) {
  engine::GameObject& root = world.CreateGameObject("ConsentErrorPopup");
  kit::MakeCanvas(root, kPopupSortingOrder);
  engine::Transform& t = root.transform();
  kit::Picture(world, kit::Stretch(world, t, "Backdrop"), nullptr, engine::Color{0.07f, 0.05f, 0.12f, 0.6f});
  engine::GameObject& card = kit::Node(world, t, "Card", {0.5f, 0.5f}, {0, 40}, {880, 700});
  kit::Picture(world, card, "art/ui/card_popup");
  engine::Transform& c = card.transform();
  engine::GameObject& title = kit::Node(world, c, "Title", {0.5f, 1}, {0, -120}, {780, 100});
  kit::Label(title, "Privacy settings unavailable", 56, kit::kPlum);
  engine::GameObject& message = kit::Node(world, c, "ErrorText", {0.5f, 1}, {0, -330}, {760, 240});
  errorText = engine::Ref<ui::Text>(kit::Label(message, "", 40, kit::kMutedPlum, ui::TextAnchor::UpperCenter));
  ui::Button& ok = *kit::PlainPill(world, c, "OkButton", "blue", {0.5f, 0}, {0, 120}, {480, 160}, "OK", 57).button;
  // The listener keeps a Ref by value and checks it on each click, because a captured reference to
  // root would dangle if the popup were destroyed first.
  const engine::Ref<engine::GameObject> popup(root);
  ok.onClick.AddPersistentListener([popup] {
    if (engine::GameObject* p = popup.get()) p->SetActive(false);
  });
  return root;
}

}  // namespace

game::GDPR& CreateConsent(engine::World& world, const ConsentUiOptions& options) {
  engine::GameObject& object = world.CreateGameObject("GDPR");
  auto& gdpr = object.AddComponent<game::GDPR>();

  engine::Ref<ui::Text> errorText;
  engine::GameObject& popup = CreateErrorPopup(world, errorText);
  gdpr.ErrorPopup = engine::Ref<engine::GameObject>(popup);
  gdpr.ErrorText = errorText;

  engine::Transform* parent = options.buttonParent;
  // With a given parent, the buttons take the sorting order of that parent's canvas, and
  // kButtonsSortingOrder is not used.
  if (!parent) {
    engine::GameObject& canvas = world.CreateGameObject("PrivacyButtons");
    kit::MakeCanvas(canvas, kButtonsSortingOrder);
    parent = &canvas.transform();
  }
  engine::GameObject& gear = kit::Node(world, *parent, "PrivacyOptionsButton", {0, 1}, {90, -100}, {120, 120});
  kit::Picture(world, gear, "art/ui/icons/icon_gear");
  gdpr.UpdateConsentButton = engine::Ref<ui::Button>(gear.AddComponent<ui::Button>());
  gdpr.UpdateConsentButton->interactable = false;  // until the service says privacy options are required
  if (options.resetButton) {
    // The gear ends 150 units from the left edge and this button starts at 170, on the same line.
    // Without the option, ResetConsentButton stays empty.
    ui::Button& reset = *kit::PlainPill(world, *parent, "ResetConsentButton", "grey", {0, 1}, {350, -100}, {360, 110},
                                          "Reset consent", 39)
                               .button;
    gdpr.ResetConsentButton = engine::Ref<ui::Button>(reset);
  }

  // Registration comes before the method is selected by name below, and it happens even when no ad
  // manager exists yet.
  game::AdsManager::RegisterPublicMethods();
  if (game::AdsManager* ads = game::AdsManager::Instance()) {
    gdpr.targetScript = engine::Ref<engine::Component>(ads);
    gdpr.selectedMethodName = "LoadBannerAd";
  } else {
    engine::Log::Warning("ConsentUi: no AdsManager yet, consent calls nothing when ads are allowed");
  }
  return gdpr;
}

}  // namespace content
