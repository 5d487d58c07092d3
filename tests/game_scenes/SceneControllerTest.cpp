// The home screen's tabs, pressed as a player presses them: exactly one tab open after any press,
// the open tab's own button inert, and UI input set up where a scene forgot it.

#include <gtest/gtest.h>

#include <array>

#include "../engine_ui/UiFixture.h"
#include "engine/Log.h"
#include "game/scenes/SceneController.h"

namespace {

using namespace uitest;

constexpr int kTabs = 3;

class SceneControllerTest : public UiFixture {
 protected:
  // Three tabs along the bottom, 300 wide; both looks of a tab on the same spot. Tab 0 is open.
  SceneControllerTest() {
    world.CreateGameObject("EventSystem").AddComponent<StandaloneInputModule>();
    for (int i = 0; i < kTabs; ++i) {
      const Rect spot{100.0f + 300.0f * static_cast<float>(i), 50, 280, 150};
      Tab& tab = tabs[static_cast<size_t>(i)];
      tab.pressed = &MakeButton("Pressed" + std::to_string(i), canvasObject->transform(), spot, tab.pressedClicks);
      tab.unpressed = &MakeButton("Unpressed" + std::to_string(i), canvasObject->transform(), spot, tab.unpressedClicks);
      tab.panel = &Picture("Panel" + std::to_string(i), canvasObject->transform(), {0, 300, 1080, 1400});
      const bool open = i == 0;
      tab.pressed->gameObject().SetActive(open);
      tab.unpressed->gameObject().SetActive(!open);
      tab.panel->SetActive(open);
    }
  }

  game::SceneController& MakeController() {
    GameObject& holder = world.CreateGameObject("SceneController");
    holder.SetActive(false);
    auto& controller = holder.AddComponent<game::SceneController>();
    for (Tab& tab : tabs)
      controller.Pairs.push_back({Ref<Button>(tab.pressed), Ref<Button>(tab.unpressed), Ref<GameObject>(tab.panel)});
    holder.SetActive(true);
    return controller;
  }

  void PressTab(int i) { Tap(tabs[static_cast<size_t>(i)].unpressed->GetComponent<RectTransform>()->ScreenRect().center()); }

  // Which tabs show their pressed look and their panel, and that the unpressed look is the opposite.
  void ExpectOpen(int open) {
    for (int i = 0; i < kTabs; ++i) {
      const Tab& tab = tabs[static_cast<size_t>(i)];
      SCOPED_TRACE("tab " + std::to_string(i));
      EXPECT_EQ(tab.pressed->gameObject().activeSelf(), i == open);
      EXPECT_EQ(tab.unpressed->gameObject().activeSelf(), i != open);
      EXPECT_EQ(tab.panel->activeSelf(), i == open);
    }
  }

  struct Tab {
    Button* pressed = nullptr;
    Button* unpressed = nullptr;
    GameObject* panel = nullptr;
    int pressedClicks = 0;
    int unpressedClicks = 0;
  };
  std::array<Tab, kTabs> tabs;
};

TEST_F(SceneControllerTest, PressingAClosedTabOpensItAndClosesTheOpenOne) {
  LogCapture log;
  MakeController();
  int added = 0;
  for (const LogLine& line : log.lines()) added += line.text == "Button Func Added";
  EXPECT_EQ(added, kTabs);
  ExpectOpen(0);  // nothing changes before the first press

  PressTab(2);
  EXPECT_TRUE(log.Has(LogLevel::Info, "Button Clicked"));
  ExpectOpen(2);
  PressTab(1);
  ExpectOpen(1);
  PressTab(0);
  ExpectOpen(0);
}

TEST_F(SceneControllerTest, ThePressedLookOfTheOpenTabDoesNothing) {
  MakeController();
  PressTab(1);
  LogCapture log;
  // The open tab's pressed look now covers its spot; it has no handler of the menu.
  Tap(tabs[1].pressed->GetComponent<RectTransform>()->ScreenRect().center());
  EXPECT_EQ(tabs[1].pressedClicks, 1) << "the press reached the pressed look";
  EXPECT_FALSE(log.Contains("Button Clicked"));
  ExpectOpen(1);
}

TEST_F(SceneControllerTest, ASceneWithoutAnEventSystemGetsOneWithTheErrorLogged) {
  // Without one: created, with the error.
  world.DestroyImmediate(world.Find("EventSystem"));
  {
    LogCapture log;
    MakeController();
    EXPECT_TRUE(log.Has(LogLevel::Error, "There is no EventSystem Create One"));
    GameObject* made = world.Find("EventSystem");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetComponent<StandaloneInputModule>(), nullptr);
  }
  PressTab(2);
  ExpectOpen(2);
  // With one: nothing logged and no second one.
  LogCapture log;
  MakeController();
  EXPECT_FALSE(log.Contains("There is no EventSystem"));
  std::vector<StandaloneInputModule*> modules;
  world.FindObjectsOfType(modules);
  EXPECT_EQ(modules.size(), 1u);
}

TEST_F(SceneControllerTest, AMenuThatGoesAwayTakesItsHandlersWithIt) {
  game::SceneController& controller = MakeController();
  EXPECT_EQ(tabs[2].unpressed->onClick.listenerCount(), 2) << "the test's counter and the menu's handler";
  world.DestroyImmediate(&controller.gameObject());
  EXPECT_EQ(tabs[2].unpressed->onClick.listenerCount(), 1);
  PressTab(2);
  ExpectOpen(0);
  EXPECT_EQ(tabs[2].unpressedClicks, 1);
}

TEST_F(SceneControllerTest, ACopiedMenuSwitchesItsOwnTabs) {
  // A menu template (two tabs) instantiated under the canvas: the copy's handlers must drive the
  // copy's buttons and panels, not the template's.
  GameObject& menu = world.CreateTemplate("Menu");
  auto& full = menu.AddComponent<RectTransform>();
  full.anchorMin = {0, 0};
  full.anchorMax = {1, 1};
  full.sizeDelta = {0, 0};
  auto& controller = menu.AddComponent<game::SceneController>();
  for (int i = 0; i < 2; ++i) {
    auto look = [&](const std::string& name) -> Button& {
      GameObject& o = world.CreateTemplateChild(name, menu.transform());
      Box(o, {100.0f + 400.0f * static_cast<float>(i), 1600, 300, 150});
      o.AddComponent<Image>();
      return o.AddComponent<Button>();
    };
    Button& pressed = look("Pressed" + std::to_string(i));
    Button& unpressed = look("Unpressed" + std::to_string(i));
    GameObject& panel = world.CreateTemplateChild("Panel" + std::to_string(i), menu.transform());
    pressed.gameObject().SetActive(i == 0);
    unpressed.gameObject().SetActive(i != 0);
    panel.SetActive(i == 0);
    controller.Pairs.push_back({Ref<Button>(pressed), Ref<Button>(unpressed), Ref<GameObject>(panel)});
  }
  GameObject& copy = world.Instantiate(menu, &canvasObject->transform());
  Tap({650, 1675});  // tab 1's unpressed look in the copy
  EXPECT_TRUE(copy.transform().Find("Panel1")->gameObject().activeSelf());
  EXPECT_FALSE(copy.transform().Find("Panel0")->gameObject().activeSelf());
  EXPECT_TRUE(menu.transform().Find("Panel0")->gameObject().activeSelf()) << "the template stays as authored";
}

}  // namespace
