/*
 * Lays out pages of cards for two hosts: a full-screen overlay with title and close button, and a
 * tab inside the home screen. Both entry points call CardRow for each row, CardRow calls GradeSlot
 * four times, and the widgets are stored as references in Slot, Slot_CardData and finally a
 * Collection component on the page object. No card data is read here: labels and pictures are
 * placeholders, and the two hosts differ in which Collection fields they set. Fields a host leaves
 * unset stay empty.
 */
#include "content/ui/CollectionPanel.h"

#include <memory>
#include <string>

#include "content/ui/UiKit.h"
#include "game/ads/KeepAboveBanner.h"
#include "game/flow/Collection.h"
#include "game/flow/Slot.h"
#include "game/flow/Slot_CardData.h"

namespace content {

namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using namespace uikit;

// The card pictures are 512×768.
constexpr Vector2 kCard{220, 330};
// The card takes 330 units plus a 10 unit gap below it, which leaves 90 at the top of the row for
// the stage label.
constexpr float kRowHeight = 430;

game::Slot& GradeSlot(engine::World& world, GameObject& row, int grade) {
  // Centres the four grades on the row: with a step of 246, grades 0 to 3 land at -369, -123, 123
  // and 369. Together they span 958 units, just inside the 1000 unit row, so a wider card or gap
  // needs a wider row.
  const float x = (static_cast<float>(grade) - 1.5f) * (kCard.x + 26);
  GameObject& o = Node(world, row.transform(), "Slot", {0.5f, 0}, {x, kCard.y * 0.5f + 10}, kCard);
  Picture(world, o, nullptr, engine::Color::Hex(0x4a3f66));  // the slot's hit area and the back of a locked card
  auto& slot = o.AddComponent<game::Slot>();
  slot.SlotButton = Ref<ui::Button>(o.AddComponent<ui::Button>());

  GameObject& picture = Stretch(world, o.transform(), "girlImage", 4);
  ui::Image& image = Picture(world, picture, nullptr);
  // Taps have to pass through the picture to the slot's own image, which belongs to SlotButton.
  image.raycastTarget = false;
  slot.girlImage = Ref<ui::Image>(image);

  // The padlock hangs under Locked, but the ad button below is a child of the slot itself. Hiding
  // Locked therefore leaves the ad button as it was, and the two have to be switched separately.
  GameObject& lock = Stretch(world, o.transform(), "Locked");
  GameObject& padlock = Node(world, lock.transform(), "Padlock", {0.5f, 0.5f}, {0, 40}, {100, 100});
  Picture(world, padlock, "art/ui/icons/icon_lock").raycastTarget = false;
  slot.Locked = Ref<GameObject>(lock);

  PillButton ad = Pill(world, o.transform(), "ADButton", "blue", {0.5f, 0}, {0, 62}, {190, 82}, "FREE", 34,
                       "art/ui/icons/icon_video_ad");
  ad.object->tag = "Adbutton";
  slot.ADButton = Ref<ui::Button>(*ad.button);
  return slot;
}

// Row r of a page whose first row's top edge is `top` below the page's top.
void CardRow(engine::World& world, GameObject& page, int r, float top) {
  // Y grows upwards, so top is zero or negative. With -230, rows 0, 1 and 2 are centred at -445,
  // -875 and -1305, and the last one ends at -1520.
  const float y = top - kRowHeight * 0.5f - static_cast<float>(r) * kRowHeight;
  GameObject& row = Node(world, page.transform(), "Slot_CardData", {0.5f, 1}, {0, y}, {1000, kRowHeight});
  auto& data = row.AddComponent<game::Slot_CardData>();
  GameObject& label = Node(world, row.transform(), "stageText", {0, 1}, {140, -26}, {260, 56});
  ui::Text& text = Label(label, "Stage 1", 44, kGold);
  text.alignment = ui::TextAnchor::MiddleLeft;
  data.stageText = Ref<ui::Text>(text);
  // Slots are appended in grade order, so the index in the list is the grade, counted from 0 at
  // the left.
  for (int g = 0; g < 4; ++g) data.slots.emplace_back(GradeSlot(world, row, g));
}

}  // namespace

CollectionPanel CreateCollectionPanel(engine::World& world, GameObject& canvas) {
  CollectionPanel made;
  GameObject& screen = Stretch(world, canvas.transform(), "Collection");
  Picture(world, screen, nullptr, engine::Color{0.12f, 0.09f, 0.2f, 0.96f});  // a screen of its own: takes every tap
  made.screen = &screen;
  GameObject& title = Node(world, screen.transform(), "Title", {0.5f, 1}, {0, -130}, {800, 120});
  Label(title, "COLLECTION", 92, kGold);
  for (int r = 0; r < kCollectionRows; ++r) CardRow(world, screen, r, -230);

  // cardTable and pageText are left unset on this Collection, whereas CreateHomeCollection sets
  // both. Code in Collection has to allow for either case.
  auto& collection = screen.AddComponent<game::Collection>();
  collection.BackButton = Ref<ui::Button>(
      *Round(world, screen.transform(), "BackButton", "orange", {1, 1}, {-100, -130}, 130, "art/ui/icons/icon_close").button);
  collection.prevButton = Ref<ui::Button>(
      *Round(world, screen.transform(), "prevButton", "green", {0.5f, 0}, {-220, 150}, 150, "art/ui/icons/icon_arrow_left").button);
  collection.NextButton = Ref<ui::Button>(
      *Round(world, screen.transform(), "NextButton", "green", {0.5f, 0}, {220, 150}, 150, "art/ui/icons/icon_arrow_right").button);
  // The page arrows sit where the bottom banner shows.
  collection.prevButton->gameObject().AddComponent<game::KeepAboveBanner>();
  collection.NextButton->gameObject().AddComponent<game::KeepAboveBanner>();
  // Hidden once it is fully built, so opening the screen takes no more than activating this
  // object.
  screen.SetActive(false);
  made.collection = &collection;
  return made;
}

// Unlike the full-screen version, this page is returned active and its arrows get no
// KeepAboveBanner. The caller controls its visibility through the area or the returned screen
// pointer.
CollectionPanel CreateHomeCollection(engine::World& world, engine::Transform& area,
                                     std::shared_ptr<game::CardTable> cards) {
  CollectionPanel made;
  GameObject& page = Stretch(world, area, "Collection");
  made.screen = &page;
  // A shade behind the rows keeps the labels and the locked cards apart from the tab's pattern.
  GameObject& shade = Node(world, page.transform(), "Shade", {0.5f, 1}, {0, -kHomeCollectionRows * kRowHeight * 0.5f},
                           {1040, kHomeCollectionRows * kRowHeight});
  // The shade is 860 units tall and centred 430 below the top, exactly the band of two rows, and
  // it follows kHomeCollectionRows. It is created before the rows so that they draw over it.
  Picture(world, shade, nullptr, engine::Color{0.12f, 0.09f, 0.2f, 0.72f}, false);
  for (int r = 0; r < kHomeCollectionRows; ++r) CardRow(world, page, r, 0);

  auto& collection = page.AddComponent<game::Collection>();
  collection.cardTable = std::move(cards);
  // No back button: the tab bar leaves the tab.
  collection.prevButton = Ref<ui::Button>(
      *Round(world, page.transform(), "prevButton", "green", {0.5f, 0}, {-220, 75}, 140, "art/ui/icons/icon_arrow_left").button);
  collection.NextButton = Ref<ui::Button>(
      *Round(world, page.transform(), "NextButton", "green", {0.5f, 0}, {220, 75}, 140, "art/ui/icons/icon_arrow_right").button);
  // The arrows' inner edges are at -150 and 150, and this 260 unit box reaches from -130 to 130,
  // leaving 20 units free on both sides.
  GameObject& pages = Node(world, page.transform(), "pageText", {0.5f, 0}, {0, 75}, {260, 90});
  collection.pageText = Ref<ui::Text>(Label(pages, "1 / 1", 60, kCream));
  made.collection = &collection;
  return made;
}

}  // namespace content
