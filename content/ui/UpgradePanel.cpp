#include "content/ui/UpgradePanel.h"

#include "content/ui/UiKit.h"
#include "game/ads/KeepAboveBanner.h"
#include "game/flow/UpgradeRow.h"

namespace content {

namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;
using namespace uikit;

constexpr Vector2 kRowSize{500, 350};
constexpr float kRowY = 215;  // centre, from the bottom edge

UpgradeRowWidgets Row(engine::World& world, GameObject& menu, const char* name, game::UpgradeRow::Kind kind, float x,
                      const char* title, const char* icon) {
  UpgradeRowWidgets made;
  GameObject& card = Node(world, menu.transform(), name, {0.5f, 0.0f}, {x, kRowY}, kRowSize);
  Picture(world, card, "art/ui/panel_dark", kShadow);  // takes the taps that miss the button
  // A bottom banner would cover the buy button: the row rises above it. The prompt and its hand
  // stay put, there is room for the row under them.
  card.AddComponent<game::KeepAboveBanner>();
  auto& row = card.AddComponent<game::UpgradeRow>();
  row.kind = kind;

  GameObject& iconNode = Node(world, card.transform(), "Icon", {0, 1}, {80, -78}, {118, 118});
  made.icon = &Picture(world, iconNode, icon);
  made.icon->preserveAspect = true;
  made.icon->raycastTarget = false;
  GameObject& head = Node(world, card.transform(), "Title", {0, 1}, {300, -52}, {340, 64});
  Label(head, title, 50, kGold);
  GameObject& level = Node(world, card.transform(), "levelText", {0, 1}, {300, -110}, {340, 56});
  row.levelText = engine::Ref<ui::Text>(Label(level, "LEVEL : 1", 40));

  // The price with its coin, then the bar filling with the player's coins towards it.
  GameObject& coinIcon = Node(world, card.transform(), "CoinIcon", {0.5f, 1}, {-95, -172}, {56, 56});
  Picture(world, coinIcon, "art/ui/icons/icon_coin").raycastTarget = false;
  GameObject& cost = Node(world, card.transform(), "costText", {0.5f, 1}, {25, -172}, {200, 60});
  ui::Text& costText = Label(cost, "0", 48);
  costText.alignment = ui::TextAnchor::MiddleLeft;
  row.costText = engine::Ref<ui::Text>(costText);

  GameObject& bar = Node(world, card.transform(), "slider", {0.5f, 1}, {0, -222}, {440, 34});
  Picture(world, bar, "art/ui/progress_frame").raycastTarget = false;
  GameObject& fill = Stretch(world, bar.transform(), "Fill", 6);
  auto& fillImage = Picture(world, fill, "art/ui/progress_fill");
  fillImage.raycastTarget = false;
  fillImage.type = ui::Image::Type::Filled;
  fillImage.fillMethod = ui::Image::FillMethod::Horizontal;
  fillImage.fillOrigin = ui::Image::kOriginLeft;
  auto& slider = bar.AddComponent<ui::Slider>();
  slider.fillRect = engine::Ref<ui::RectTransform>(fill.GetComponent<ui::RectTransform>());
  slider.SetMinValue(0.0f);
  row.slider = engine::Ref<ui::Slider>(slider);

  PillButton buy = Pill(world, card.transform(), "BuyButton", "green", {0.5f, 0}, {0, 62}, {330, 110}, "UPGRADE", 46);
  row.buyButton = engine::Ref<ui::Button>(*buy.button);
  // The badge says the button plays an ad while the coins fall short.
  GameObject& badge = Node(world, buy.object->transform(), "ADBadge", {1, 0.5f}, {26, 8}, {84, 84});
  Picture(world, badge, "art/ui/button_round_blue").raycastTarget = false;
  GameObject& video = Node(world, badge.transform(), "Icon", {0.5f, 0.5f}, {0, 3}, {54, 54});
  Picture(world, video, "art/ui/icons/icon_video_ad").raycastTarget = false;
  badge.SetActive(false);
  row.adBadge = engine::Ref<GameObject>(badge);
  made.row = &row;
  return made;
}

ui::Button& SideButton(engine::World& world, GameObject& menu, const char* name, const char* colour, float y,
                       const char* icon, const char* caption, ui::Image** iconOut) {
  PillButton b = Round(world, menu.transform(), name, colour, {0, 0.5f}, {120, y}, 170, icon);
  GameObject& text = Node(world, b.object->transform(), "Caption", {0.5f, 0}, {0, -28}, {240, 50});
  Label(text, caption, 38);
  if (iconOut) *iconOut = b.icon;
  return *b.button;
}

void Move(GameObject& menu, const char* child, Vector2 position) {
  if (engine::Transform* t = menu.transform().Find(child))
    if (auto* rect = t->gameObject().GetComponent<ui::RectTransform>()) rect->SetAnchoredPosition(position);
}

}  // namespace

UpgradePanel CreateUpgradePanel(engine::World& world, GameObject& mainMenu) {
  UpgradePanel panel;
  panel.teamSize = Row(world, mainMenu, "TeamSizeRow", game::UpgradeRow::Kind::TeamSize, -265, "CROWD",
                       "art/characters/runner_01_mint");
  panel.income = Row(world, mainMenu, "IncomeRow", game::UpgradeRow::Kind::Income, 265, "INCOME",
                     "art/ui/icons/icon_income");
  panel.selectorButton =
      &SideButton(world, mainMenu, "ChibiSelectorButton", "blue", 140, "art/characters/runner_01_mint", "RUNNERS",
                  &panel.selectorImage);
  panel.collectionButton =
      &SideButton(world, mainMenu, "CollectionButton", "orange", -120, "art/ui/icons/icon_tab_collection", "CARDS", nullptr);

  // The rows take the bottom of the screen: the prompt and its hand move up above the crowd, and
  // the stage label down, out of the way of the coin counter in the corner.
  Move(mainMenu, "TapHand", {0, 720});
  Move(mainMenu, "tapToStartText", {0, 900});
  Move(mainMenu, "stageText", {0, -290});
  return panel;
}

}  // namespace content
