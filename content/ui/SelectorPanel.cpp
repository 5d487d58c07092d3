#include "content/ui/SelectorPanel.h"

#include "content/ui/UiKit.h"
#include "game/ads/KeepAboveBanner.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"

namespace content {

namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using namespace uikit;

constexpr float kSlot = 172.0f;
constexpr Vector2 kSpacing{44, 64};  // the names sit in the row gaps
// The zoomed camera sees the crowd a little below the screen's middle: the card stays above it and
// the buy buttons below it, so the player sees the runners change.
constexpr Vector2 kCardSize{1000, 890};
constexpr float kCardTop = -215.0f;

}  // namespace

GameObject& CreateChibiSlotTemplate(engine::World& world) {
  GameObject& slot = world.CreateTemplate("ChibiSlot");
  Rect(slot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSlot, kSlot});
  Picture(world, slot, "art/ui/slot_frame");  // the slot's hit area
  slot.AddComponent<ui::Button>();
  auto& component = slot.AddComponent<game::ChibiSlot>();

  GameObject& runner = Node(world, slot.transform(), "chibiImage", {0.5f, 0.5f}, {0, 4}, {kSlot - 34, kSlot - 34});
  ui::Image& picture = Picture(world, runner, nullptr);
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  component.chibiImage = Ref<ui::Image>(picture);

  GameObject& name = Node(world, slot.transform(), "chibiName", {0.5f, 0}, {0, -28}, {kSlot + 40, 48});
  component.chibiName = Ref<ui::Text>(Label(name, "", 36, kPlum));

  // The runner stays visible under the lock, darkened, so the player sees who can be unlocked.
  GameObject& lock = Stretch(world, slot.transform(), "Lock", 10);
  Picture(world, lock, nullptr, engine::Color{0.12f, 0.09f, 0.2f, 0.62f}).raycastTarget = false;
  GameObject& padlock = Node(world, lock.transform(), "Padlock", {0.5f, 0.5f}, {0, 0}, {80, 80});
  Picture(world, padlock, "art/ui/icons/icon_lock").raycastTarget = false;
  component.Lock = Ref<GameObject>(lock);
  return slot;
}

namespace {

// Templates belong to the world and outlive the scene: made for the first load of the panel and
// handed to every later one, not left behind by each.
struct SelectorTemplates {
  explicit SelectorTemplates(engine::World& world) : slot(&CreateChibiSlotTemplate(world)) {}
  GameObject* slot;
};

}  // namespace

namespace {

// Where the pieces of one selector stand; everything else is the same wherever it is built.
struct SelectorLayout {
  Vector2 cardPosition;  // anchored at the top middle of the panel
  Vector2 cardSize;
  bool titleAndClose = true;  // a panel of its own; a tab has the tab bar for both
  float gridTop = -122;       // from the card's top
  Vector2 gridSpacing = kSpacing;
  Vector2 buyAnchor{0.5f, 0};
  Vector2 openPosition{-240, 130};
  Vector2 adPosition{240, 130};
  Vector2 buySize{440, 160};
  int buyFont = 66;
  Vector2 moreAnchor{0, 0.5f};
  Vector2 morePosition{150, -170};
  float moreSize = 220;
  bool startsHidden = true;
};

SelectorPanel BuildSelector(engine::World& world, engine::Transform& parent, engine::Transform& host,
                            const SelectorLayout& at, std::shared_ptr<game::ChibiTable> characters,
                            ui::Image* upgradeImage, ui::Image* selectorImage) {
  SelectorPanel made;
  made.slotTemplate = world.Service<SelectorTemplates>().slot;

  GameObject& panel = Stretch(world, parent, "chibiSelectPanel");
  made.panel = &panel;
  GameObject& card = Node(world, panel.transform(), "Card", {0.5f, 1}, at.cardPosition, at.cardSize);
  Picture(world, card, "art/ui/panel", kCream);  // takes the taps between the slots
  if (at.titleAndClose) {
    GameObject& title = Node(world, card.transform(), "Title", {0.5f, 1}, {0, -62}, {600, 90});
    Label(title, "RUNNERS", 70, kPlum);
    made.closeButton = Round(world, card.transform(), "ChibiSelectorClose", "orange", {1, 1}, {-40, -40}, 120,
                             "art/ui/icons/icon_close")
                           .button;
  }

  const Vector2 gridSize{4 * kSlot + 3 * at.gridSpacing.x, 3 * kSlot + 2 * at.gridSpacing.y};
  GameObject& grid = Node(world, card.transform(), "content", {0.5f, 1}, {0, at.gridTop - gridSize.y * 0.5f}, gridSize);
  auto& layout = grid.AddComponent<ui::LayoutGroup>();
  layout.kind = ui::LayoutGroup::Kind::Grid;
  layout.cellSize = {kSlot, kSlot};
  layout.spacing = at.gridSpacing;
  layout.constraint = ui::LayoutGroup::Constraint::FixedColumnCount;
  layout.constraintCount = 4;
  layout.childAlignment = ui::TextAnchor::UpperCenter;

  GameObject& border = Node(world, panel.transform(), "selectedBorder", {0.5f, 0.5f}, {0, 0}, {kSlot + 16, kSlot + 16});
  ui::Image& borderImage = Picture(world, border, "art/ui/slot_selected_border");
  borderImage.raycastTarget = false;
  border.SetActive(false);

  PillButton open = Pill(world, panel.transform(), "OpenButton", "green", at.buyAnchor, at.openPosition, at.buySize,
                         "1000", at.buyFont, "art/ui/icons/icon_coin");
  open.object->SetActive(false);
  PillButton ad = Pill(world, panel.transform(), "ADButton", "blue", at.buyAnchor, at.adPosition, at.buySize, "FREE",
                       at.buyFont, "art/ui/icons/icon_video_ad");
  ad.object->tag = "Adbutton";  // a rewarded ad of its own: no interstitial on top of it
  ad.object->SetActive(false);
  // The buy buttons sit at the bottom of the screen in the game, where the banner would cover them.
  open.object->AddComponent<game::KeepAboveBanner>();
  ad.object->AddComponent<game::KeepAboveBanner>();

  // The selected character's picture beside the crowd; a tap shows it full screen.
  GameObject& more = Node(world, panel.transform(), "MoreButton", at.moreAnchor, at.morePosition, {at.moreSize, at.moreSize});
  Picture(world, more, "art/ui/slot_frame");
  made.moreButton = &more.AddComponent<ui::Button>();
  const float artSize = at.moreSize - 40;
  GameObject& art = Node(world, more.transform(), "illustrationButtonImage", {0.5f, 0.5f}, {0, 6}, {artSize, artSize});
  ui::Image& illustration = Picture(world, art, nullptr);
  illustration.preserveAspect = true;
  illustration.raycastTarget = false;
  GameObject& view = Node(world, more.transform(), "Caption", {0.5f, 0}, {0, -30}, {at.moreSize, 50});
  Label(view, "VIEW", 40);
  if (at.startsHidden) panel.SetActive(false);

  GameObject& selectorObject = world.CreateGameObject("ChibiSelector", host);
  auto& selector = selectorObject.AddComponent<game::ChibiSelector>();
  selector.chibiTable = std::move(characters);
  selector.content = Ref<engine::Transform>(grid.transform());
  selector.chibiSlotPrefab = Ref<GameObject>(*made.slotTemplate);
  selector.upgradeImage = Ref<ui::Image>(upgradeImage);
  selector.selectorImage = Ref<ui::Image>(selectorImage);
  selector.illustrationButtonImage = Ref<ui::Image>(illustration);
  selector.selectedBorder = Ref<ui::Image>(borderImage);
  selector.OpenButton = Ref<ui::Button>(*open.button);
  selector.ADButton = Ref<ui::Button>(*ad.button);
  selector.costTxt = Ref<ui::Text>(*open.caption);
  made.selector = &selector;
  return made;
}

}  // namespace

SelectorPanel CreateSelectorPanel(engine::World& world, GameObject& canvas, std::shared_ptr<game::ChibiTable> characters,
                                  ui::Image* upgradeImage, ui::Image* selectorImage) {
  SelectorLayout at;
  at.cardPosition = {0, kCardTop - kCardSize.y * 0.5f};
  at.cardSize = kCardSize;
  return BuildSelector(world, canvas.transform(), canvas.transform(), at, std::move(characters), upgradeImage,
                       selectorImage);
}

SelectorPanel CreateHomeSelector(engine::World& world, engine::Transform& area, engine::Transform& host,
                                 std::shared_ptr<game::ChibiTable> characters) {
  // The grid on a card at the top of the area; the selected runner's picture and the buy buttons
  // in a row under it, with room for the notice between.
  SelectorLayout at;
  at.titleAndClose = false;
  at.gridSpacing = {44, 50};
  at.gridTop = -122;  // under the hint
  // The panel's rim is about 45 units thick: the hint and the last row's names stay inside it.
  const float cardHeight = -at.gridTop + 3 * kSlot + 2 * at.gridSpacing.y + 110;
  at.cardSize = {1000, cardHeight};
  at.cardPosition = {0, -cardHeight * 0.5f};
  at.buyAnchor = {0.5f, 0};
  at.buySize = {330, 140};
  at.buyFont = 56;
  at.openPosition = {-60, 95};
  at.adPosition = {300, 95};
  at.moreAnchor = {0.5f, 0};
  at.morePosition = {-370, 140};
  at.moreSize = 190;
  at.startsHidden = false;  // the tab shows and hides it
  SelectorPanel made = BuildSelector(world, area, host, at, std::move(characters), nullptr, nullptr);
  // Nothing covers the selector here, so the player is told what a tap does.
  if (engine::Transform* card = made.panel->transform().Find("Card")) {
    GameObject& hint = Node(world, *card, "Hint", {0.5f, 1}, {0, -82}, {900, 56});
    Label(hint, "Tap a runner to run with it", 44, kMutedPlum);
  }
  // The border starts on the runner the crowd wears.
  made.selector->markSelectedAtStart = true;

  GameObject& notice = Node(world, made.panel->transform(), "notifyMessage", {0.5f, 0}, {0, 215}, {1000, 80});
  made.notice = &Label(notice, "", 64, engine::Color::Hex(0xd7263d));
  notice.transform().SetLocalScale(engine::Vector3::Zero());
  return made;
}

}  // namespace content
