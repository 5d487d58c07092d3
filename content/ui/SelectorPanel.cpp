#include "content/ui/SelectorPanel.h"

#include "content/ui/UiKit.h"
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

SelectorPanel CreateSelectorPanel(engine::World& world, GameObject& canvas, std::shared_ptr<game::ChibiTable> characters,
                                  ui::Image* upgradeImage, ui::Image* selectorImage) {
  SelectorPanel made;
  made.slotTemplate = world.Service<SelectorTemplates>().slot;

  GameObject& panel = Stretch(world, canvas.transform(), "chibiSelectPanel");
  made.panel = &panel;
  GameObject& card = Node(world, panel.transform(), "Card", {0.5f, 1}, {0, kCardTop - kCardSize.y * 0.5f}, kCardSize);
  Picture(world, card, "art/ui/panel", kCream);  // takes the taps between the slots
  GameObject& title = Node(world, card.transform(), "Title", {0.5f, 1}, {0, -62}, {600, 90});
  Label(title, "RUNNERS", 70, kPlum);
  made.closeButton = Round(world, card.transform(), "ChibiSelectorClose", "orange", {1, 1}, {-40, -40}, 120,
                           "art/ui/icons/icon_close")
                         .button;

  const Vector2 gridSize{4 * kSlot + 3 * kSpacing.x, 3 * kSlot + 2 * kSpacing.y};
  GameObject& grid = Node(world, card.transform(), "content", {0.5f, 1}, {0, -122 - gridSize.y * 0.5f}, gridSize);
  auto& layout = grid.AddComponent<ui::LayoutGroup>();
  layout.kind = ui::LayoutGroup::Kind::Grid;
  layout.cellSize = {kSlot, kSlot};
  layout.spacing = kSpacing;
  layout.constraint = ui::LayoutGroup::Constraint::FixedColumnCount;
  layout.constraintCount = 4;
  layout.childAlignment = ui::TextAnchor::UpperCenter;

  GameObject& border = Node(world, panel.transform(), "selectedBorder", {0.5f, 0.5f}, {0, 0}, {kSlot + 16, kSlot + 16});
  ui::Image& borderImage = Picture(world, border, "art/ui/slot_selected_border");
  borderImage.raycastTarget = false;
  border.SetActive(false);

  PillButton open = Pill(world, panel.transform(), "OpenButton", "green", {0.5f, 0}, {-240, 130}, {440, 160}, "1000", 66,
                         "art/ui/icons/icon_coin");
  open.object->SetActive(false);
  PillButton ad = Pill(world, panel.transform(), "ADButton", "blue", {0.5f, 0}, {240, 130}, {440, 160}, "FREE", 66,
                       "art/ui/icons/icon_video_ad");
  ad.object->tag = "Adbutton";  // a rewarded ad of its own: no interstitial on top of it
  ad.object->SetActive(false);

  // The selected character's picture beside the crowd; a tap shows it full screen.
  GameObject& more = Node(world, panel.transform(), "MoreButton", {0, 0.5f}, {150, -170}, {220, 220});
  Picture(world, more, "art/ui/slot_frame");
  made.moreButton = &more.AddComponent<ui::Button>();
  GameObject& art = Node(world, more.transform(), "illustrationButtonImage", {0.5f, 0.5f}, {0, 6}, {180, 180});
  ui::Image& illustration = Picture(world, art, nullptr);
  illustration.preserveAspect = true;
  illustration.raycastTarget = false;
  GameObject& view = Node(world, more.transform(), "Caption", {0.5f, 0}, {0, -30}, {220, 50});
  Label(view, "VIEW", 40);
  panel.SetActive(false);

  GameObject& host = world.CreateGameObject("ChibiSelector", canvas.transform());
  auto& selector = host.AddComponent<game::ChibiSelector>();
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

}  // namespace content
