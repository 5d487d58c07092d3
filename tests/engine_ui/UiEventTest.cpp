// Pointer hit testing and clicks through the event system.

#include "UiFixture.h"

namespace uitest {
namespace {

class UiEventTest : public UiFixture {};

TEST_F(UiEventTest, TheTopmostElementTakesTheClick) {
  int a = 0, b = 0, c = 0;
  // At this screen size one canvas unit is one pixel, so rectangles and tap points compare
  // directly. A covers 100 to 500 and B 300 to 700 on both axes: (400, 400) lies in both, (150,
  // 150) in A alone.
  Button& first = MakeButton("A", canvasObject->transform(), {100, 100, 400, 400}, a);
  MakeButton("B", canvasObject->transform(), {300, 300, 400, 400}, b);  // later sibling: drawn over A

  std::vector<RaycastResult> hits;
  events().RaycastAll({400, 400}, hits);
  // Stops the test here if the count is wrong, as both entries are indexed next. The topmost hit
  // comes first.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].graphic->name(), "B");
  EXPECT_EQ(hits[1].graphic->name(), "A");

  Tap({400, 400});
  Tap({150, 150});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);

  // A label inside a button hands the click to the button.
  GameObject& label = Panel("Label", first.transform(), {0, 0, 100, 50});
  label.AddComponent<Text>().SetText("OK");
  // The label is placed from A's corner, so on screen it covers x 100 to 200 and y 100 to 150, and
  // this point falls on it.
  Tap({150, 120});
  EXPECT_EQ(a, 2);

  // A canvas with a higher sorting order is above, whenever it was made.
  GameObject& popupObject = world.CreateGameObject("Popup");
  popupObject.AddComponent<RectTransform>();
  Canvas& popup = popupObject.AddComponent<Canvas>();
  popup.sortingOrder = 5;
  MakeButton("C", popupObject.transform(), {350, 350, 100, 100}, c);
  canvas->sortingOrder = 10;  // while the game canvas is above, it wins
  Tap({400, 400});
  EXPECT_EQ(b, 2);
  // Now 0 against the popup's 5, so C comes out on top. That c is only 1 after this tap also
  // proves that the tap before, at 10 against 5, did not reach C.
  canvas->sortingOrder = 0;
  Tap({400, 400});
  EXPECT_EQ(c, 1);
  EXPECT_EQ(b, 2);
}

TEST_F(UiEventTest, APictureOnTopBlocksTheButtonUnderIt) {
  int clicks = 0;
  MakeButton("Buy", canvasObject->transform(), {100, 100, 400, 400}, clicks);
  // A picture without a button, over the whole canvas. It takes the hit and has no button to pass
  // it to, so the tap is swallowed: the pointer counts as over the UI while ButtonAt finds
  // nothing.
  GameObject& cover = Picture("Cover", canvasObject->transform(), {0, 0, 1080, 1920});

  Tap({200, 200});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(events().IsPointerOverUI({200, 200}));
  EXPECT_EQ(events().ButtonAt({200, 200}), nullptr);

  cover.GetComponent<Image>()->raycastTarget = false;
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);

  cover.GetComponent<Image>()->raycastTarget = true;
  cover.GetComponent<Image>()->SetEnabled(false);  // a disabled graphic is neither drawn nor hit
  Tap({200, 200});
  EXPECT_EQ(clicks, 2);
  // With the cover disabled only Buy is left, and it ends at 500 on both axes.
  EXPECT_FALSE(events().IsPointerOverUI({900, 1800}));
}

struct GroupCase {
  // Also used as the name of the test case, so it may hold only letters, digits and underscores.
  const char* what;
  bool interactable;
  bool blocksRaycasts;
  bool groupEnabled;
  int expectTop;     // clicks on the button inside the group
  int expectUnder;   // clicks on the button beneath the group
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.what; }

class UiGroupTable : public UiFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(UiGroupTable, AGroupDisablesOrPassesThroughItsSubtree) {
  const GroupCase& c = GetParam();
  int top = 0, under = 0;
  // Fills the canvas behind the group, so a tap that passes through the group is counted here.
  // Zero on both counters therefore means that the group caught the tap and dropped it.
  MakeButton("Under", canvasObject->transform(), {0, 0, 1080, 1920}, under);
  GameObject& panel = Panel("Panel", canvasObject->transform(), {100, 100, 600, 600});
  auto& group = panel.AddComponent<CanvasGroup>();
  group.interactable = c.interactable;
  group.blocksRaycasts = c.blocksRaycasts;
  group.SetEnabled(c.groupEnabled);
  // An extra level between the group and the button, so the group has to act on its whole subtree
  // and not just on direct children.
  GameObject& inner = Panel("Inner", panel.transform(), {0, 0, 600, 600});
  Button& button = MakeButton("Top", inner.transform(), {100, 100, 200, 200}, top);

  Tap({300, 300});
  EXPECT_EQ(top, c.expectTop);
  EXPECT_EQ(under, c.expectUnder);
  // A disabled group component has no say, so its false flag is ignored. Blocking raycasts is a
  // separate matter: in the no_raycasts case the button stays interactable although no tap reaches
  // it.
  EXPECT_EQ(button.IsInteractable(), c.interactable || !c.groupEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    UiEvent, UiGroupTable,
    ::testing::Values(GroupCase{"open", true, true, true, 1, 0},
                      // Non-interactable groups still catch the pointer, like a modal panel fading out.
                      GroupCase{"not_interactable", false, true, true, 0, 0},
                      GroupCase{"no_raycasts", true, false, true, 0, 1},
                      GroupCase{"neither", false, false, true, 0, 1},
                      GroupCase{"group_component_disabled", false, false, false, 1, 0}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.what); });

TEST_F(UiEventTest, NestedGroupsAndTheirFlagsCombine) {
  int clicks = 0;
  GameObject& outer = Panel("Outer", canvasObject->transform(), {0, 0, 1080, 1920});
  auto& og = outer.AddComponent<CanvasGroup>();
  og.alpha = 0.5f;
  og.interactable = false;
  GameObject& innerPanel = Panel("Inner", outer.transform(), {0, 0, 1080, 1920});
  auto& ig = innerPanel.AddComponent<CanvasGroup>();
  ig.alpha = 0.5f;
  Button& b = MakeButton("B", innerPanel.transform(), {0, 0, 100, 100}, clicks);
  b.GetComponent<Image>()->color = {1, 1, 1, 0.8f};

  EXPECT_FALSE(b.IsInteractable());  // the inner group cannot turn the outer one back on
  const CanvasGroup::State s = CanvasGroup::Resolve(b.gameObject());
  // Alphas multiply down the tree, 0.5 x 0.5 = 0.25, while the interactable flag holds only if
  // both groups allow it.
  EXPECT_FLOAT_EQ(s.alpha, 0.25f);
  EXPECT_FALSE(s.interactable);
  EXPECT_TRUE(s.blocksRaycasts);
  // Drawn at 0.8 x 0.25, and with the disabled tint's alpha.
  EXPECT_NEAR(b.GetComponent<Image>()->DrawColor().a, 0.8f * 0.25f * 0.5f, 1e-5f);
  // No frame is run before the next check, so the tint has to follow the flag when the colour is
  // asked for: 0.8 x 0.25 = 0.2, up from 0.1 with the disabled tint.
  og.interactable = true;
  EXPECT_NEAR(b.GetComponent<Image>()->DrawColor().a, 0.8f * 0.25f, 1e-5f);
}

TEST_F(UiEventTest, InactivePanelsAndHiddenCanvasesAreSkipped) {
  int top = 0, under = 0;
  MakeButton("Under", canvasObject->transform(), {0, 0, 1080, 1920}, under);
  GameObject& panel = Panel("Panel", canvasObject->transform(), {0, 0, 1080, 1920});
  MakeButton("Top", panel.transform(), {100, 100, 200, 200}, top);

  panel.SetActive(false);
  Tap({150, 150});
  EXPECT_EQ(top, 0);
  EXPECT_EQ(under, 1);

  panel.SetActive(true);
  Tap({150, 150});
  EXPECT_EQ(top, 1);

  canvasObject->SetActive(false);  // closing the whole canvas
  std::vector<RaycastResult> hits;
  events().RaycastAll({150, 150}, hits);
  EXPECT_TRUE(hits.empty());
  Tap({150, 150});
  canvasObject->SetActive(true);
  Tap({150, 150});
  // One more than before the canvas was hidden: the tap during that time reached neither button,
  // and the canvas works again as soon as it is active.
  EXPECT_EQ(top, 2);
  EXPECT_EQ(under, 1);
}

TEST_F(UiEventTest, OnlyPointsInsideTheSafeAreaHitAnything) {
  int clicks = 0;
  MakeButton("Bottom", canvasObject->transform(), {0, 0, 1080, 300}, clicks);
  // Leaves y from 100 to 1820. The button spans y 0 to 300, so its lowest 100 pixels are outside:
  // the same button ignores a tap at y 50 and takes one at y 150.
  world.input.safeArea = {0, 100, 1080, 1720};  // a gesture bar below, a notch above

  Tap({540, 50});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(events().IsPointerOverUI({540, 50}));
  std::vector<RaycastResult> hits;
  events().RaycastAll({540, 50}, hits);
  EXPECT_TRUE(hits.empty());

  Tap({540, 150});
  EXPECT_EQ(clicks, 1);

  // Pressed inside, released in the gesture bar: no click.
  Tap({540, 150}, {540, 50});
  // The release point is still within the button's own rectangle, so it is the safe area alone
  // that cancels this click.
  EXPECT_EQ(clicks, 1);
}

// What happens before each frame. The last two act on button A directly and ignore the point
// paired with them.
enum class Step { Press, Move, Release, PressAndRelease, DeactivateA, LockA };
struct PointerCase {
  const char* what;
  std::vector<std::pair<Step, Vector2>> steps;  // one frame each
  int expectA, expectB;
};
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.what; }

class UiClickTable : public UiFixture, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(UiClickTable, AClickIsAPressAndAReleaseOnTheSameButton) {
  int a = 0, b = 0;
  Button& buttonA = MakeButton("A", canvasObject->transform(), {0, 0, 200, 200}, a);
  MakeButton("B", canvasObject->transform(), {400, 0, 200, 200}, b);
  // Each step is followed by exactly one frame, so the event system sees the steps one at a time
  // and in order.
  for (const auto& [step, at] : GetParam().steps) {
    switch (step) {
      case Step::Press: world.input.Press(at); break;
      case Step::Move: world.input.MoveTo(at); break;
      case Step::Release: world.input.Release(at); break;
      // Both calls come before the same frame, so a quick tap that starts and ends between two
      // frames must still count as a click.
      case Step::PressAndRelease: world.input.Press(at); world.input.Release(at); break;
      case Step::DeactivateA: buttonA.gameObject().SetActive(false); break;
      case Step::LockA: buttonA.interactable = false; break;
    }
    world.RunFrames(1);
  }
  EXPECT_EQ(a, GetParam().expectA);
  EXPECT_EQ(b, GetParam().expectB);
  // Every case ends with a release, after which nothing may stay pressed, even if the button was
  // hidden or locked while it was held.
  EXPECT_EQ(events().pressedButton(), nullptr);
  EXPECT_FALSE(buttonA.isPressed());
}

// The centre of A, the centre of B, and a point outside both.
const Vector2 kA{100, 100}, kB{500, 100}, kNone{900, 900};

// Only where the press and the release land decides, not the path between: out_and_back is a
// click, while down_a_up_b clicks neither button and a press begun outside never turns into one. A
// must also be active and interactable at the release, as the two while_held cases show.
INSTANTIATE_TEST_SUITE_P(
    UiEvent, UiClickTable,
    ::testing::Values(
        PointerCase{"down_up_same", {{Step::Press, kA}, {Step::Release, kA}}, 1, 0},
        PointerCase{"same_frame", {{Step::PressAndRelease, kA}}, 1, 0},
        PointerCase{"down_a_up_b", {{Step::Press, kA}, {Step::Move, kB}, {Step::Release, kB}}, 0, 0},
        PointerCase{"out_and_back", {{Step::Press, kA}, {Step::Move, kB}, {Step::Move, kA}, {Step::Release, kA}}, 1, 0},
        PointerCase{"down_outside_up_on_a", {{Step::Press, kNone}, {Step::Move, kA}, {Step::Release, kA}}, 0, 0},
        PointerCase{"hidden_while_held", {{Step::Press, kA}, {Step::DeactivateA, kA}, {Step::Release, kA}}, 0, 0},
        PointerCase{"locked_while_held", {{Step::Press, kA}, {Step::LockA, kA}, {Step::Release, kA}}, 0, 0},
        PointerCase{"locked_before_press", {{Step::LockA, kA}, {Step::Press, kA}, {Step::Release, kA}}, 0, 0}),
    [](const ::testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.what); });

TEST_F(UiEventTest, APressedButtonShowsItAndIsReportedUnderThePointer) {
  int clicks = 0;
  Button& b = MakeButton("A", canvasObject->transform(), {0, 0, 200, 200}, clicks);
  world.input.Press({100, 100});
  world.RunFrames(1);
  EXPECT_TRUE(b.isPressed());
  EXPECT_EQ(events().pressedButton(), &b);
  EXPECT_TRUE(events().IsPointerOverUI());
  EXPECT_FLOAT_EQ(b.GetComponent<Image>()->DrawColor().r, b.colors.pressedColor.r);
  world.input.Release({100, 100});
  world.RunFrames(1);
  EXPECT_FALSE(b.isPressed());
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(b.GetComponent<Image>()->DrawColor().r, 1.0f);
  // No frame follows, so the call without a point has to read the current pointer position and not
  // one remembered from the last frame.
  world.input.MoveTo({700, 700});
  EXPECT_FALSE(events().IsPointerOverUI());
}

TEST_F(UiEventTest, AListenerMayHideOrDestroyItsOwnButton) {
  int after = 0, under = 0;
  MakeButton("Under", canvasObject->transform(), {0, 0, 1080, 1920}, under);
  GameObject& panel = Panel("Panel", canvasObject->transform(), {0, 0, 1080, 1920});
  int unused = 0;
  Button& close = MakeButton("Close", panel.transform(), {100, 100, 200, 200}, unused);
  // Drops the counter that MakeButton attached, leaving just the two listeners added here, in this
  // order.
  close.onClick.RemoveAllListeners();
  close.onClick.AddListener([&panel] { panel.SetActive(false); });
  close.onClick.AddListener([&after] { ++after; });  // still runs: the click's listeners were fixed at its start

  Tap({150, 150});
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(after, 1);
  // The click that hid the panel is used up by its button and does not fall through to the one
  // below.
  EXPECT_EQ(under, 0);
  Tap({150, 150});  // the panel is gone: the click reaches what lies beneath
  EXPECT_EQ(under, 1);

  // The next button hangs under this panel and could not be hit while the panel is inactive.
  panel.SetActive(true);
  Button& self = MakeButton("SelfDestruct", panel.transform(), {500, 500, 100, 100}, unused);
  Ref<Button> ref(self);
  self.onClick.RemoveAllListeners();
  World* w = &world;
  // Destroys the button, and its listener list with it, in the middle of its own click. The
  // listener after this one must run all the same, which takes the count to 2. Ref turns false
  // once its target is gone, which is checked below.
  self.onClick.AddListener([w, ref] { w->DestroyImmediate(&ref->gameObject()); });
  self.onClick.AddListener([&after] { ++after; });
  Tap({550, 550});
  EXPECT_FALSE(ref);
  EXPECT_EQ(after, 2);
  // Runs the event system on after the button has gone, so that a pointer it still kept to the
  // button would come into use.
  world.RunFrames(2);
}

TEST_F(UiEventTest, AListenerThatReplacesTheListenersTakesEffectFromTheNextClick) {
  // The buy-button pattern: every click swaps the code-added listener for a new one.
  int coinBuys = 0, adBuys = 0, sceneCalls = 0;
  int unused = 0;
  Button& buy = MakeButton("Buy", canvasObject->transform(), {0, 0, 200, 200}, unused);
  // Removes the code-added listener only. The persistent one added next survives the same call
  // inside coin and ad, so it counts both taps.
  buy.onClick.RemoveAllListeners();
  buy.onClick.AddPersistentListener([&sceneCalls] { ++sceneCalls; });
  // Both are declared before either is assigned because each lambda refers to the other. They are
  // captured by reference and must outlive the button's clicks.
  std::function<void()> coin, ad;
  coin = [&] { ++coinBuys; buy.onClick.RemoveAllListeners(); buy.onClick.AddListener(ad); };
  ad = [&] { ++adBuys; buy.onClick.RemoveAllListeners(); buy.onClick.AddListener(coin); };
  buy.onClick.AddListener(coin);

  Tap({100, 100});
  EXPECT_EQ(coinBuys, 1);
  EXPECT_EQ(adBuys, 0);
  Tap({100, 100});
  EXPECT_EQ(adBuys, 1);
  EXPECT_EQ(coinBuys, 1);
  EXPECT_EQ(sceneCalls, 2);
  // Each click removes one listener and adds one, so they do not pile up.
  EXPECT_EQ(buy.onClick.listenerCount(), 1);
  EXPECT_EQ(buy.onClick.persistentCount(), 1);
}

// A component of a template whose method a scene-defined listener calls.
class Counter final : public Behaviour<Counter> {
 public:
  void Bump() { ++count; }
  int count = 0;
};

TEST_F(UiEventTest, ASceneListenerFollowsItsTargetIntoATemplateCopy) {
  GameObject& row = world.CreateTemplate("Row");
  Box(row, {0, 0, 200, 200});
  // Added by hand because MakeButton is not used here; it gives the pointer a graphic to hit.
  row.AddComponent<Image>();
  Button& templateButton = row.AddComponent<Button>();
  GameObject& logic = world.CreateTemplateChild("Logic", row.transform());
  Counter& templateCounter = logic.AddComponent<Counter>();
  // Given as a target and a method, not as a lambda, so that Instantiate can point the copy's
  // listener at the Counter inside the copy. A lambda would hide which object it refers to.
  templateButton.onClick.AddPersistentListener(templateCounter, &Counter::Bump);
  templateButton.onClick.AddListener([] { FAIL() << "code-added listeners are not part of a template"; });

  GameObject& copy = world.Instantiate(row, &canvasObject->transform());
  Tap({100, 100});
  Counter* copyCounter = copy.GetComponentInChildren<Counter>();
  ASSERT_NE(copyCounter, nullptr);
  EXPECT_EQ(copyCounter->count, 1);
  EXPECT_EQ(templateCounter.count, 0);

  // Once its target is gone the scene call does nothing, and the click is still safe.
  world.DestroyImmediate(&copyCounter->gameObject());
  // The click itself is still accepted and returns true. The template's counter stays at 0, so the
  // lost target is not replaced by the original one.
  EXPECT_TRUE(copy.GetComponent<Button>()->Click());
  EXPECT_EQ(templateCounter.count, 0);
}

TEST_F(UiEventTest, ClicksRunBeforeUpdateInTheFrameOfTheRelease) {
  struct Probe final : Behaviour<Probe> {
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("update"); }
  };
  std::vector<std::string> log;
  int unused = 0;
  Button& b = MakeButton("A", canvasObject->transform(), {0, 0, 200, 200}, unused);
  b.onClick.AddListener([&log] { log.push_back("click"); });
  // The log must be set before the first frame, since Update uses the pointer without a check.
  world.CreateGameObject("Probe").AddComponent<Probe>().log = &log;
  world.RunFrames(1);
  // Discards the update of the first frame, so the log starts at the press.
  log.clear();
  world.input.Press({100, 100});
  world.RunFrames(1);
  world.input.Release({100, 100});
  world.RunFrames(1);
  // The press frame gives only an update; in the release frame the click comes first and then the
  // update.
  EXPECT_EQ(log, (std::vector<std::string>{"update", "click", "update"}));
}

}  // namespace
}  // namespace uitest
