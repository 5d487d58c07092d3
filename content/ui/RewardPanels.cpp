/*
 * Builds the reward screens as object trees and wires each piece into the component that drives
 * it; the code here places and connects, and the components do the reacting. CreateRewardPanels
 * comes first: it makes one RewardAnimation, lets both pages of the completion panel fill in that
 * component and the shared CompletedPanel, then adds the two offers. CreateViewer completes the
 * same RewardPanels record with the viewer and the notice. Later siblings on the canvas lie over
 * earlier ones, so the order of building is also the order of stacking.
 */
#include "content/ui/RewardPanels.h"

#include <string>

#include "content/ui/AdButtons.h"
#include "content/ui/UiKit.h"
#include "game/ads/KeepAboveBanner.h"
#include "game/flow/BonusChibiOffer.h"
#include "game/flow/CelebrationBurst.h"
#include "game/flow/CompletedPanel.h"
#include "game/flow/PremiumOffer.h"
#include "game/flow/RewardAnimation.h"
#include "game/flow/ShownEvent.h"

namespace content {

namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using namespace uikit;

// The card pictures are 512×768.
constexpr Vector2 kBigCard{560, 840};
constexpr engine::Color kSilhouette{0.16f, 0.12f, 0.28f, 1.0f};

// The pictures are all stacked on the root's centre and nothing here spreads them, so the template
// at rest is a single heap.
GameObject& CelebrationTemplate(engine::World& world) {
  GameObject& root = world.CreateTemplate("Celebration");
  Rect(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {10, 10});
  root.AddComponent<game::CelebrationBurst>();
  for (int i = 0; i < 14; ++i) {
    GameObject& star = Node(world, root.transform(), "Star", {0.5f, 0.5f}, {0, 0}, {i % 2 ? 70.0f : 100.0f, i % 2 ? 70.0f : 100.0f});
    // Every third picture is a gem: i = 2, 5, 8 and 11, so 4 gems among 10 stars. Even i are 100
    // units wide and odd ones 70, which gives both kinds both sizes. None takes taps, so a burst
    // over a panel leaves its buttons usable.
    Picture(world, star, i % 3 == 2 ? "art/items/gem" : "art/ui/icons/icon_star").raycastTarget = false;
  }
  return root;
}

// A button that is only its caption: the quiet way out of an offer, shown late and grown from nothing.
ui::Button& NoThanks(engine::World& world, GameObject& parent, float y) {
  GameObject& o = Node(world, parent.transform(), "NoThanksButton", {0.5f, 0}, {0, y}, {420, 100});
  // Label switches the raycast target off, but here the words are the whole button with no picture
  // behind them, so it is switched back on; otherwise the button would have nothing to catch a
  // tap.
  Label(o, "No, thanks", 52, engine::Color{1, 1, 1, 0.85f}).raycastTarget = true;
  auto& button = o.AddComponent<ui::Button>();
  // Hidden twice over: whoever shows the button has to activate it and also scale it up, as either
  // step alone leaves nothing to see.
  o.transform().SetLocalScale(Vector3::Zero());
  o.SetActive(false);
  return button;
}

// Icons at rest around `at` (canvas units from the page's centre), invisible until they fly.
GameObject& Pile(engine::World& world, GameObject& page, const char* name, Vector2 at, const char* icon, int count,
                 float size) {
  GameObject& pile = Node(world, page.transform(), name, {0.5f, 0.5f}, at, {10, 10});
  for (int i = 0; i < count; ++i) {
    // Remainders scatter the icons without a random source, so a pile looks the same on each
    // build. For i = 1 the icon sits 37 - 30 = 7 across and 23 - 20 = 3 up, turned 2 degrees; for
    // i = 2 it sits at -16 and -14, turned -41. Offsets stay within -30..29 and -20..19.
    const float dx = static_cast<float>((i * 37) % 60 - 30);
    const float dy = static_cast<float>((i * 23) % 40 - 20);
    GameObject& o = Node(world, pile.transform(), "Icon", {0.5f, 0.5f}, {dx, dy}, {size, size});
    Picture(world, o, icon).raycastTarget = false;
    o.transform().SetLocalScale(Vector3::Zero());
    o.transform().SetLocalEulerAngles({0, 0, static_cast<float>((i * 47) % 90 - 45)});
  }
  return pile;
}

// Fills the card references of `completed` and the gem references of `rewards`, so both must exist
// first. The page is left active inside the hidden panel, while CharacterPage hides its own, so
// this is the page in view if the panel is opened with neither switched.
void CardPage(engine::World& world, GameObject& panel, game::CompletedPanel& completed, game::RewardAnimation& rewards) {
  GameObject& page = Stretch(world, panel.transform(), "completed_Illustration");
  page.AddComponent<game::KeepAboveBanner>();  // its continue button sits low
  completed.completed_Illustration = Ref<GameObject>(page);
  GameObject& caption = Node(world, page.transform(), "Caption", {0.5f, 1}, {0, -330}, {900, 110});
  Label(caption, "NEW CARD!", 84);
  GameObject& card = Node(world, page.transform(), "completedIllustation", {0.5f, 0.5f}, {0, 40}, kBigCard);
  // Starts without a sprite; one has to be set through completedIllustation. With preserveAspect a
  // 512 by 768 picture fills the 560 by 840 box exactly, both being 2:3, and any other shape is
  // fitted undistorted.
  ui::Image& picture = Picture(world, card, nullptr);
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  completed.completedIllustation = Ref<ui::Image>(picture);
  ui::Button& next =
      *Pill(world, page.transform(), "nextLevelButton_Illustration", "green", {0.5f, 0}, {0, 230}, {520, 180}, "CONTINUE", 70)
           .button;
  AttachInterstitialToContinueButton(next);
  completed.nextLevelButton_Illustration = Ref<ui::Button>(next);
  GameObject& gems = Pile(world, page, "pileOfJewelries", {0, -480}, "art/items/gem", 8, 90);
  rewards.pileOfJewelries = Ref<GameObject>(gems);
  // The gems start 480 below the page's centre and head for the card's own rect, centred 40 above
  // it.
  rewards.destinationJewelries = Ref<ui::RectTransform>(card.GetComponent<ui::RectTransform>());
  page.AddComponent<game::ShownEvent>().onShown.AddPersistentListener(rewards, &game::RewardAnimation::CountJewelries);
}

// Works like CardPage, filling the character references of `completed` and the coin and lightning
// references of `rewards`. The page is hidden at the end, so it has to be activated as well as the
// panel around it.
void CharacterPage(engine::World& world, GameObject& panel, game::CompletedPanel& completed,
                   game::RewardAnimation& rewards) {
  GameObject& page = Stretch(world, panel.transform(), "completed_Chibi");
  page.AddComponent<game::KeepAboveBanner>();  // its next and no-thanks buttons sit low
  completed.completed_Chibi = Ref<GameObject>(page);
  GameObject& caption = Node(world, page.transform(), "Caption", {0.5f, 1}, {0, -330}, {900, 110});
  Label(caption, "NEXT RUNNER", 84);

  GameObject& frame = Node(world, page.transform(), "RunnerFrame", {0.5f, 0.5f}, {0, 170}, {600, 600});
  Picture(world, frame, "art/ui/slot_frame").raycastTarget = false;
  GameObject& silhouette = Node(world, frame.transform(), "chibiSilhouette", {0.5f, 0.5f}, {0, 0}, {500, 500});
  ui::Image& dark = Picture(world, silhouette, nullptr, kSilhouette);
  dark.preserveAspect = true;
  dark.raycastTarget = false;
  completed.chibiSilhouette = Ref<ui::Image>(dark);
  // Lies exactly over the silhouette, with the same centre and size, and is made after it so that
  // it draws on top. Filling upward from 0, it covers the dark copy as fillAmount grows: at 0.25
  // the lowest quarter shows in colour and the rest stays dark. Both need the same sprite for
  // their outlines to match.
  GameObject& runner = Node(world, frame.transform(), "newChibiImage", {0.5f, 0.5f}, {0, 0}, {500, 500});
  ui::Image& fill = Picture(world, runner, nullptr);
  fill.preserveAspect = true;
  fill.raycastTarget = false;
  fill.type = ui::Image::Type::Filled;
  fill.fillMethod = ui::Image::FillMethod::Vertical;
  fill.fillOrigin = ui::Image::kOriginBottom;
  fill.fillAmount = 0.0f;
  completed.newChibiImage = Ref<ui::Image>(fill);

  GameObject& percent = Node(world, page.transform(), "UnLockedText", {0.5f, 0.5f}, {0, -210}, {900, 110});
  completed.UnLockedText = Ref<ui::Text>(Label(percent, "0.0%", 90, kGold));

  GameObject& coinIcon = Node(world, page.transform(), "CoinIcon", {0.5f, 0.5f}, {-90, -345}, {90, 90});
  Picture(world, coinIcon, "art/ui/icons/icon_coin").raycastTarget = false;
  GameObject& coins = Node(world, page.transform(), "getCoinAmount", {0.5f, 0.5f}, {60, -345}, {220, 90});
  ui::Text& amount = Label(coins, "0", 76);
  amount.alignment = ui::TextAnchor::MiddleLeft;
  completed.getCoinAmount = Ref<ui::Text>(amount);

  // NEXT and CLAIM overlap: 180 tall with centres at 250 and 300, they share 130 units of height.
  // Both start inactive, and one at a time should be shown. The decline button pairs with CLAIM:
  // its box spans 100 to 200, clear of CLAIM's lower edge at 210 but across NEXT's at 160.
  PillButton next = Pill(world, page.transform(), "nextLevelButton_Chibi", "green", {0.5f, 0}, {0, 250}, {520, 180}, "NEXT", 70);
  next.object->SetActive(false);
  AttachInterstitialToContinueButton(*next.button);
  completed.nextLevelButton_Chibi = Ref<ui::Button>(*next.button);
  PillButton claim = Pill(world, page.transform(), "chibiClaimADButton", "blue", {0.5f, 0}, {0, 300}, {560, 180}, "CLAIM",
                          70, "art/ui/icons/icon_video_ad");
  MarkRewardedAdButton(*claim.button);
  claim.object->SetActive(false);
  completed.chibiClaimADButton = Ref<ui::Button>(*claim.button);
  completed.chibiClaimNoThanksButton = Ref<ui::Button>(NoThanks(world, page, 150));

  // Same spot as the coin icon, so the coins seem to come out of it; move the two together.
  GameObject& coinPile = Pile(world, page, "pileOfCoins", {-90, -345}, "art/items/coin", 10, 80);
  rewards.pileOfCoins = Ref<GameObject>(coinPile);
  GameObject& bolts = Pile(world, page, "pileOfLightnings", {0, -450}, "art/items/lightning", 6, 70);
  rewards.pileOfLightnings = Ref<GameObject>(bolts);
  rewards.destinationLightnings = Ref<ui::RectTransform>(frame.GetComponent<ui::RectTransform>());
  auto& shown = page.AddComponent<game::ShownEvent>();
  shown.onShown.AddPersistentListener(rewards, &game::RewardAnimation::CountCoins);
  shown.onShown.AddPersistentListener(rewards, &game::RewardAnimation::CountLightnings);
  page.SetActive(false);
}

// The offer component sits on the panel itself, so it is inactive along with the panel until that
// is opened. `celebration` is the template CompletedPanel refers to as well, so a change made to
// it for one shows in the other.
game::PremiumOffer& PremiumPanel(engine::World& world, GameObject& canvas, GameObject& celebration) {
  GameObject& panel = DimLayer(world, canvas.transform(), "premiumPanel");
  auto& offer = panel.AddComponent<game::PremiumOffer>();
  GameObject& title = Node(world, panel.transform(), "Title", {0.5f, 1}, {0, -250}, {900, 120});
  Label(title, "PREMIUM CARD", 88, kGold);
  GameObject& card = Node(world, panel.transform(), "premiumImage", {0.5f, 0.5f}, {0, 80}, kBigCard);
  ui::Image& picture = Picture(world, card, nullptr);
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  offer.premiumImage = Ref<ui::Image>(picture);
  PillButton take = Pill(world, panel.transform(), "premiumADButton", "blue", {0.5f, 0}, {0, 330}, {560, 180}, "GET IT",
                         70, "art/ui/icons/icon_video_ad");
  MarkRewardedAdButton(*take.button);
  offer.premiumADButton = Ref<ui::Button>(*take.button);
  take.object->AddComponent<game::KeepAboveBanner>();  // makes room for the decline rising under it
  // The decline's box ends at 220 and the pill above it starts at 240, so 20 units part them; move
  // one and the other has to follow.
  ui::Button& noThanks = NoThanks(world, panel, 170);
  noThanks.gameObject().AddComponent<game::KeepAboveBanner>();  // a banner would cover it
  offer.premiumNoThanksButton = Ref<ui::Button>(noThanks);
  offer.particle = Ref<GameObject>(celebration);
  panel.SetActive(false);
  return offer;
}

// Laid out like PremiumPanel, without a celebration. The +50 is fixed text in two captions and no
// amount is passed to BonusChibiOffer here, so a different bonus means changing both captions too.
game::BonusChibiOffer& BonusPanel(engine::World& world, GameObject& canvas) {
  GameObject& panel = DimLayer(world, canvas.transform(), "bonusChibiPanel");
  auto& offer = panel.AddComponent<game::BonusChibiOffer>();
  GameObject& title = Node(world, panel.transform(), "Title", {0.5f, 1}, {0, -330}, {900, 120});
  Label(title, "BONUS CROWD", 88, kGold);
  GameObject& frame = Node(world, panel.transform(), "Frame", {0.5f, 0.5f}, {0, 170}, {520, 520});
  Picture(world, frame, "art/ui/slot_frame").raycastTarget = false;
  GameObject& runner = Node(world, frame.transform(), "bonusChibiImage", {0.5f, 0.5f}, {0, 0}, {430, 430});
  ui::Image& picture = Picture(world, runner, nullptr);
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  offer.bonusChibiImage = Ref<ui::Image>(picture);
  GameObject& plus = Node(world, panel.transform(), "Bonus", {0.5f, 0.5f}, {0, -210}, {600, 170});
  Label(plus, "+50", 150, kGold);
  PillButton take = Pill(world, panel.transform(), "bonusChibiADButton", "blue", {0.5f, 0}, {0, 330}, {560, 180}, "GET +50",
                         70, "art/ui/icons/icon_video_ad");
  MarkRewardedAdButton(*take.button);
  offer.bonusChibiADButton = Ref<ui::Button>(*take.button);
  take.object->AddComponent<game::KeepAboveBanner>();  // makes room for the decline rising under it
  ui::Button& noThanks = NoThanks(world, panel, 170);
  noThanks.gameObject().AddComponent<game::KeepAboveBanner>();  // a banner would cover it
  offer.bonusChibiNoThanksButton = Ref<ui::Button>(noThanks);
  panel.SetActive(false);
  return offer;
}

// Templates belong to the world and outlive the scene: made for the first load of the panels and
// handed to every later one, not left behind by each.
struct RewardTemplates {
  // Holds a plain pointer, since the world owns the template.
  explicit RewardTemplates(engine::World& world) : celebration(&CelebrationTemplate(world)) {}
  GameObject* celebration;
};

}  // namespace

// The order matters: the template comes first because CompletedPanel and the premium offer both
// refer to it, and RewardAnimation comes before the pages because they store their piles in it and
// register it as a listener. The offers are built after the completion panel and so lie over it.
// The viewer and notice members stay null until CreateViewer runs.
RewardPanels CreateRewardPanels(engine::World& world, GameObject& canvas, ui::Text* coinCounter) {
  RewardPanels made;
  made.celebration = world.Service<RewardTemplates>().celebration;

  // Active from the start, so it records the piles' resting poses before the first frame.
  GameObject& host = world.CreateGameObject("RewardAnimation", canvas.transform());
  auto& rewards = host.AddComponent<game::RewardAnimation>();
  rewards.gold = Ref<ui::Text>(coinCounter);
  // Without a coin counter both `gold` and the coins' destination stay empty; the guard keeps a
  // null pointer from being followed.
  if (coinCounter) rewards.destinationCoins = Ref<ui::RectTransform>(coinCounter->rectTransform());
  made.rewards = &rewards;

  GameObject& panel = DimLayer(world, canvas.transform(), "completedPanel");
  auto& completed = panel.AddComponent<game::CompletedPanel>();
  GameObject& level = Node(world, panel.transform(), "LevelInfo", {0.5f, 1}, {0, -200}, {900, 120});
  completed.LevelInfo = Ref<ui::Text>(Label(level, "STAGE : 01", 96, kGold));
  CardPage(world, panel, completed, rewards);
  CharacterPage(world, panel, completed, rewards);
  completed.particle = Ref<GameObject>(*made.celebration);
  panel.SetActive(false);
  made.completed = &completed;

  made.premium = &PremiumPanel(world, canvas, *made.celebration);
  made.bonus = &BonusPanel(world, canvas);
  return made;
}

// Writes into the record CreateRewardPanels returned, leaving its other members alone. The dark
// layer takes the taps, so the panels below cannot be pressed, while the picture lets them through
// to it.
void CreateViewer(engine::World& world, GameObject& canvas, RewardPanels& panels) {
  GameObject& viewer = Stretch(world, canvas.transform(), "illustrationPanel");
  Picture(world, viewer, nullptr, engine::Color{0.06f, 0.05f, 0.1f, 0.94f});
  GameObject& picture = Stretch(world, viewer.transform(), "illustration", 70);
  ui::Image& image = Picture(world, picture, nullptr);
  image.preserveAspect = true;
  image.raycastTarget = false;
  panels.illustration = &image;
  panels.illustrationClose =
      Round(world, viewer.transform(), "illustrationClose", "orange", {1, 1}, {-100, -130}, 130, "art/ui/icons/icon_close")
          .button;
  viewer.SetActive(false);
  panels.illustrationPanel = &viewer;

  // Just above the selector's buy buttons, where the refusal of a purchase is read.
  GameObject& notice = Node(world, canvas.transform(), "notifyMessage", {0.5f, 0}, {0, 330}, {1000, 130});
  // A child of the canvas and not of the viewer, so it can appear while the viewer is closed. It
  // stays active at zero scale: showing it means setting the text and scaling it up. Being a Label
  // it takes no taps, so the buttons under it still work.
  panels.notifyMessage = &Label(notice, "", 84, engine::Color::Hex(0xd7263d));
  notice.transform().SetLocalScale(Vector3::Zero());
}

}  // namespace content
