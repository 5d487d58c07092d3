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

engine::GameObject& CreateErrorPopup(engine::World& world, engine::Ref<ui::Text>& errorText) {
  engine::GameObject& root = world.CreateGameObject("ConsentErrorPopup");
  kit::MakeCanvas(root, kPopupSortingOrder);
  engine::Transform& t = root.transform();
  kit::Picture(kit::Fill(world, t, "Backdrop"), nullptr, engine::Color{0.07f, 0.05f, 0.12f, 0.6f});
  engine::GameObject& card = kit::Child(world, t, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {880, 700}, {0, 40});
  kit::Picture(card, world.resources.LoadSprite("art/ui/card_popup"));
  engine::Transform& c = card.transform();
  engine::GameObject& title = kit::Child(world, c, "Title", {0.5f, 1}, {0.5f, 1}, {780, 100}, {0, -120});
  kit::Label(title, "Privacy settings unavailable", 56, ui::TextAnchor::MiddleCenter, kit::kPlum);
  engine::GameObject& message = kit::Child(world, c, "ErrorText", {0.5f, 1}, {0.5f, 1}, {760, 240}, {0, -330});
  errorText = engine::Ref<ui::Text>(kit::Label(message, "", 40, ui::TextAnchor::UpperCenter, kit::kMutedPlum));
  ui::Button& ok = kit::PillButton(world, c, "OkButton", "art/ui/button_pill_blue", "OK", {0.5f, 0}, {480, 160}, {0, 120});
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
  if (!parent) {
    engine::GameObject& canvas = world.CreateGameObject("PrivacyButtons");
    kit::MakeCanvas(canvas, kButtonsSortingOrder);
    parent = &canvas.transform();
  }
  engine::GameObject& gear = kit::Child(world, *parent, "PrivacyOptionsButton", {0, 1}, {0, 1}, {120, 120}, {90, -100});
  kit::Picture(gear, world.resources.LoadSprite("art/ui/icons/icon_gear"));
  gdpr.UpdateConsentButton = engine::Ref<ui::Button>(gear.AddComponent<ui::Button>());
  gdpr.UpdateConsentButton->interactable = false;  // until the service says privacy options are required
  if (options.resetButton) {
    ui::Button& reset = kit::PillButton(world, *parent, "ResetConsentButton", "art/ui/button_pill_grey", "Reset consent",
                                        {0, 1}, {360, 110}, {350, -100});
    gdpr.ResetConsentButton = engine::Ref<ui::Button>(reset);
  }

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
