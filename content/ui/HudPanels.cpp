/*
 * Builds the game scene's HUD on one canvas that stays inactive until its widgets are wired. Four
 * helpers add the start menu, coin counter, grade bar and died panel, writing plain pointers into
 * Hud for other builders and references into UIManager for use at run time. The order of the
 * helper calls is also the drawing order, so the died panel covers the other three. Other builders
 * depend on some object names given here.
 */
#include "content/ui/HudPanels.h"

#include <string>

#include "content/ui/AdButtons.h"
#include "content/ui/UiKit.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"

namespace content {

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

using namespace uikit;

void StartMenu(engine::World& world, GameObject& canvas, Hud& hud, game::UIManager& manager) {
  GameObject& menu = Stretch(world, canvas.transform(), "MainMenu");
  hud.mainMenu = &menu;
  // The first child, so everything the menu shows later (upgrade rows) sits above it and takes its own taps.
  GameObject& start = Stretch(world, menu.transform(), "StartButton");
  // The picture is invisible, yet the button needs it as the area that receives taps.
  Picture(world, start, nullptr, Color::Clear());
  auto& button = start.AddComponent<ui::Button>();
  button.transition = ui::Button::Transition::None;
  // The listener keeps a pointer to the world and looks up the GameManager on each tap. The
  // manager may therefore be created after the HUD, and a tap without one does nothing. The world
  // must outlive the button.
  engine::World* w = &world;
  button.onClick.AddPersistentListener([w] {
    if (game::GameManager* game = game::GameManager::Instance(*w)) game->GameStart();
  });
  hud.startButton = &button;

  GameObject& stage = Node(world, menu.transform(), "stageText", {0.5f, 1.0f}, {0, -150}, {800, 120});
  manager.stageText = engine::Ref<ui::Text>(Label(stage, "Stage : 01", 84));

  GameObject& hand = Node(world, menu.transform(), "TapHand", {0.5f, 0.0f}, {0, 520}, {220, 220});
  // The hand lies over the start button, so it must let taps through or touching it would not
  // start the run.
  Picture(world, hand, "art/ui/icons/icon_hand_tap").raycastTarget = false;
  GameObject& prompt = Node(world, menu.transform(), "tapToStartText", {0.5f, 0.0f}, {0, 330}, {900, 130});
  manager.tapToStartText = engine::Ref<ui::Text>(Label(prompt, "TAP TO START", 88));
  manager.mainMenu = engine::Ref<GameObject>(menu);
}

void CoinCounter(engine::World& world, GameObject& canvas, game::UIManager& manager) {
  // CreateProgressScreens finds this object by the name "CoinPanel" to raise it above the reward
  // panels. Renaming it here alone would silently skip that step.
  GameObject& pill = Node(world, canvas.transform(), "CoinPanel", {1, 1}, {-200, -150}, {320, 110});
  Picture(world, pill, nullptr, Color{0.17f, 0.14f, 0.25f, 0.55f}).raycastTarget = false;
  GameObject& icon = Node(world, pill.transform(), "CoinIcon", {0, 0.5f}, {60, 0}, {90, 90});
  Picture(world, icon, "art/ui/icons/icon_coin").raycastTarget = false;
  GameObject& amount = world.CreateGameObject("coin", pill.transform());
  // Stretched over the 320 unit pill, the text is 190 wide and shifted 55 to the right, so it
  // covers 120 to 310. The icon ends at 105.
  Rect(amount, {0, 0}, {1, 1}, {55, 0}, {-130, 0});
  manager.coin = engine::Ref<ui::Text>(Label(amount, "0", 64));
}

void GradeBar(engine::World& world, GameObject& canvas, Hud& hud) {
  GameObject& bar = Node(world, canvas.transform(), "GradeBar", {0.5f, 1.0f}, {-40, -330}, {760, 96});
  Picture(world, bar, "art/ui/progress_frame").raycastTarget = false;
  GameObject& fill = world.CreateGameObject("Fill", bar.transform());
  // The negative size insets the fill by 12 units on each side, which keeps the frame visible
  // around it.
  auto& fillRect = Rect(fill, {0, 0}, {1, 1}, {0, 0}, {-24, -24});
  auto& fillImage = Picture(world, fill, "art/ui/progress_fill");
  fillImage.raycastTarget = false;
  fillImage.type = ui::Image::Type::Filled;
  fillImage.fillMethod = ui::Image::FillMethod::Horizontal;
  fillImage.fillOrigin = ui::Image::kOriginLeft;
  auto& slider = bar.AddComponent<ui::Slider>();
  slider.fillRect = engine::Ref<ui::RectTransform>(fillRect);
  // The range is set before the value, so the starting value is placed within 0 to 1.
  slider.SetMinValue(0.0f);
  slider.SetMaxValue(1.0f);
  slider.SetValue(0.0f);
  hud.gradeSlider = &slider;

  // The badge is centred 80 units beyond the bar's right end, which leaves a gap of 15. The bar
  // itself sits 40 left of centre to make room. As a child of the bar, the badge is hidden and
  // shown with it.
  GameObject& badge = Node(world, bar.transform(), "GradeBadge", {1.0f, 0.5f}, {80, 0}, {130, 130});
  Picture(world, badge, "art/ui/button_round_orange").raycastTarget = false;
  GameObject& number = world.CreateGameObject("gradeTxt", badge.transform());
  Rect(number, {0, 0}, {1, 1}, {0, 8}, {0, 0});
  hud.gradeTxt = &Label(number, "1", 72);
  bar.SetActive(false);  // the crowd shows it when the card's grade chain starts
}

void DiedPanel(engine::World& world, GameObject& canvas, Hud& hud, game::UIManager& manager) {
  GameObject& panel = Stretch(world, canvas.transform(), "diedPanel");
  Picture(world, panel, nullptr, Color{0.10f, 0.08f, 0.16f, 0.72f});  // blocks taps to the road below
  GameObject& card = Node(world, panel.transform(), "Card", {0.5f, 0.5f}, {0, 60}, {860, 700});
  Picture(world, card, "art/ui/panel", kCream).raycastTarget = false;
  GameObject& title = Node(world, card.transform(), "Title", {0.5f, 1.0f}, {0, -150}, {760, 150});
  Label(title, "OH NO!", 120, kPlum);
  GameObject& line = Node(world, card.transform(), "Line", {0.5f, 1.0f}, {0, -300}, {760, 100});
  Label(line, "Your crowd is gone", 60, kPlum);
  GameObject& retry = Node(world, card.transform(), "RetryButton", {0.5f, 0.0f}, {0, 150}, {520, 195});
  Picture(world, retry, "art/ui/button_pill_orange");
  hud.retryButton = &retry.AddComponent<ui::Button>();
  // Apart from this ad hook, the function gives the button no action. It is passed on through
  // hud.retryButton.
  AttachInterstitialToContinueButton(*hud.retryButton);
  GameObject& caption = world.CreateGameObject("Caption", retry.transform());
  // The caption is 40 units shorter than the 195 unit button and raised by 18, so it covers 38 to
  // 193 from the bottom and stays off the lower edge.
  Rect(caption, {0, 0}, {1, 1}, {0, 18}, {0, -40});
  Label(caption, "RETRY", 80);
  panel.SetActive(false);
  hud.diedPanel = &panel;
  manager.diedPanel = engine::Ref<GameObject>(panel);
}

}  // namespace

Hud CreateHud(engine::World& world) {
  Hud hud;
  GameObject& canvas = world.CreateGameObject("HUD");
  canvas.SetActive(false);  // wired before it wakes
  auto& c = canvas.AddComponent<ui::Canvas>();
  c.matchWidthOrHeight = 0.5f;
  canvas.AddComponent<ui::RectTransform>();
  auto& manager = canvas.AddComponent<game::UIManager>();
  StartMenu(world, canvas, hud, manager);
  CoinCounter(world, canvas, manager);
  GradeBar(world, canvas, hud);
  DiedPanel(world, canvas, hud, manager);
  // Activation has to follow the four helpers: done earlier, UIManager would wake with empty
  // widget references.
  canvas.SetActive(true);
  hud.canvas = &canvas;
  hud.ui = &manager;
  return hud;
}

}  // namespace content
