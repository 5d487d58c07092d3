// Tween kinds: what each writes, and the exact end points of punch, jump and path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TweenTestWorld.h"
#include "engine/Render.h"
#include "engine/Ui.h"

namespace engine::testing {
namespace {

using tween_kinds = TweenTest;

// The loop stops just short of the 0.5 s duration to record the swings, then two more frames carry
// the tween past its end. The final scale is compared exactly, so leftover rounding from the
// oscillation would fail here.
TEST_F(tween_kinds, PunchOscillatesAboutTheStartAndEndsExactlyThere) {
  Transform& t = Spawn();
  t.SetLocalScale({1, 1, 1});
  DOPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 5, 1.0f).SetEase(Ease::Linear);
  float lo = 1, hi = 1;
  for (int i = 0; i < 29; ++i) {
    world.RunFrames(1);
    lo = std::min(lo, t.localScale().x);
    hi = std::max(hi, t.localScale().x);
  }
  EXPECT_GT(hi, 1.1f);  // swings out ...
  EXPECT_LT(lo, 0.9f);  // ... and fully to the other side with elasticity 1
  // The punch vector bounds the swing: start 1 plus 0.2, with a little room for rounding.
  EXPECT_LE(hi, 1.2f + 1e-5f);
  world.RunFrames(2);
  EXPECT_EQ(t.localScale(), Vector3(1, 1, 1));
}

// Elasticity 0 removes the swing to the far side, so the scale must not drop below its start in
// any frame before the end.
TEST_F(tween_kinds, PunchWithoutElasticityOnlySwingsOutwards) {
  Transform& t = Spawn();
  DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 1.0f, 4, 0.0f).SetEase(Ease::Linear);
  for (int i = 0; i < 59; ++i) {
    world.RunFrames(1);
    EXPECT_GE(t.localScale().x, 1.0f - 1e-6f);
  }
}

TEST_F(tween_kinds, PunchLoopsRestartAndKillRestoresNothingByItself) {
  Transform& t = Spawn();
  // The reset to scale 1 comes from this callback, not from the tween, which would leave the scale
  // wherever the kill caught it.
  Tween tw = DOPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 5, 1).SetLoops(-1).OnKill([&] { t.SetLocalScale({1, 1, 1}); });
  Run(1.3f);
  EXPECT_TRUE(tw.IsActive());
  // 1.3 s holds two whole loops of 0.5 s, and the kill then lands 0.3 s into the third.
  EXPECT_EQ(tw.CompletedLoops(), 2);
  tw.Kill();
  EXPECT_EQ(t.localScale(), Vector3(1, 1, 1));
}

TEST_F(tween_kinds, JumpInPlaceLandsWhereItTookOffOneSecondLater) {
  Transform& unit = Spawn();
  unit.SetPosition({1.5f, 0.25f, 7.0f});
  const Vector3 start = unit.position();
  bool landed = false;
  // Start and end are the same point, so only the arc moves the unit. Flash runs forwards, back
  // and forwards again but still ends at exactly 1, which is why the landing can be compared
  // without tolerance.
  DOJump(unit, start, 2, 1, 1.0f).SetEase(Ease::Flash).OnComplete([&] { landed = true; });
  float peak = -1;
  for (int i = 0; i < 59; ++i) {
    world.RunFrames(1);
    peak = std::max(peak, unit.position().y);
  }
  EXPECT_FALSE(landed);
  // The peak is sampled once per frame and can miss the true top slightly, hence the loose
  // tolerance.
  EXPECT_NEAR(peak, start.y + 2, 0.05f);
  world.RunFrames(2);
  EXPECT_TRUE(landed);
  EXPECT_EQ(unit.position(), start);
}

TEST_F(tween_kinds, JumpArcsAboveTheLineAndLandsExactlyOnItsEnd) {
  Transform& unit = Spawn();
  const Vector3 end{0.3f, -2.0f, 13.1f};
  // Two hops in 2 s make each hop last 1 s. At 0.5 s the line is a quarter done, at (0.075, -0.5,
  // 3.275), and the arc adds 5 to y, giving 4.5.
  DOJump(unit, end, 5, 2, 2.0f).SetEase(Ease::Linear);
  Run(0.5f);  // the top of the first of two hops: the line's point plus 5 up
  ExpectNear(unit.position(), Lerp(Vector3{}, end, 0.25f) + Vector3{0, 5, 0}, 0.02f);
  Run(0.5f);  // between the hops: on the line
  ExpectNear(unit.position(), Lerp(Vector3{}, end, 0.5f), 0.02f);
  Run(1.05f);
  EXPECT_EQ(unit.position(), end);
}

TEST_F(tween_kinds, PathGoesThroughWaypointsAtConstantSpeedAndRestarts) {
  Transform& t = Spawn();
  // A square of side 1 from the start point (0,0,0); the mover starts at waypoint 0.
  const std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  // The three sides add up to 3 units in 3 s, so the mover covers one unit per second and elapsed
  // time equals distance. The path is not closed: at 3 s it jumps from (0, 0, 1) back to the
  // start, and 3.25 s is 0.25 along the first side.
  Tween path = DOLocalPath(t, points, 3.0f, PathType::Linear, 10).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  Run(0.5f);  // the zero-length first segment takes no time: half way along the first side
  ExpectNear(t.localPosition(), {0.5f, 0, 0}, 0.01f);
  Run(1.0f);
  ExpectNear(t.localPosition(), {1, 0, 0.5f}, 0.01f);
  Run(1.0f);
  ExpectNear(t.localPosition(), {0.5f, 0, 1}, 0.01f);
  Run(0.75f);  // 3.25 s: restarted from the start point
  ExpectNear(t.localPosition(), {0.25f, 0, 0}, 0.01f);
  EXPECT_EQ(path.CompletedLoops(), 1);
}

TEST_F(tween_kinds, FinitePathEndsExactlyOnItsLastWaypoint) {
  Transform& t = Spawn();
  t.SetLocalPosition({2, 0, 0});
  std::vector<Vector3> circle;
  // 36 points at 10° steps end at 350°, one step short of the start. Half of the 35 segments is
  // 175°, where x is 2 * cos(175°), about -1.99. Even the middle of a straight chord lies only
  // about 0.008 inside the circle, within the tolerance.
  for (int k = 0; k < 36; ++k) circle.push_back({2 * std::cos(k * 10 * kDeg2Rad), 0, 2 * std::sin(k * 10 * kDeg2Rad)});
  DOLocalPath(t, circle, 2.0f).SetEase(Ease::Linear);
  Run(1.0f);
  EXPECT_NEAR(t.localPosition().Magnitude(), 2.0f, 0.01f);  // on the circle
  EXPECT_LT(t.localPosition().x, -1.9f);                    // about half way round
  Run(1.05f);
  EXPECT_EQ(t.localPosition(), circle.back());
}

TEST_F(tween_kinds, SpeedBasedDurationIsChangeOverSpeed) {
  Transform& r = Spawn("r");
  Transform& m = Spawn("m");
  // SetSpeedBased makes the third argument a speed instead of a duration. Dividing the change by
  // it needs the start value, which is read on the first frame the tween plays.
  Tween rot = DORotate(r, {0, 90, 0}, 45.0f).SetSpeedBased().SetEase(Ease::Linear);  // 90° at 45°/s
  Tween mov = DOMove(m, {3, 4, 0}, 10.0f).SetSpeedBased().SetEase(Ease::Linear);     // 5 units at 10/s
  EXPECT_EQ(rot.Duration(), 0.0f);  // unknown until the start is captured
  world.RunFrames(1);
  EXPECT_NEAR(rot.Duration(), 2.0f, 1e-3f);
  EXPECT_NEAR(mov.Duration(), 0.5f, 1e-4f);
  // One step was already spent on the frame that captured the start, so this brings the total to 1
  // s, half of the 2 s turn.
  Run(1.0f - kStep);
  EXPECT_LT(AngleBetween(r.rotation(), Quaternion::Euler(0, 45, 0)), 0.2f);
  Run(1.05f);
  EXPECT_FALSE(rot.IsActive());
  EXPECT_LT(AngleBetween(r.rotation(), Quaternion::Euler(0, 90, 0)), 0.1f);
}

TEST_F(tween_kinds, FastRotationTakesTheShortestWay) {
  Transform& t = Spawn();
  t.SetEulerAngles({0, 0, 30});
  // From 30 to 350 the short way is -40°, so half time is at 30 - 20 = 10°.
  DORotate(t, {0, 0, 350}, 1.0f).SetEase(Ease::Linear);  // 40° clockwise, not 320° the other way
  Run(0.5f);
  EXPECT_LT(AngleBetween(t.rotation(), Quaternion::Euler(0, 0, 10)), 0.3f);
}

TEST_F(tween_kinds, Beyond360InterpolatesEulerAnglesComponentWise) {
  Transform& wall = Spawn();
  // Full turns on two axes end where they began, so interpolating between the two orientations
  // would show no movement. Only interpolating the angles themselves passes through (0, 90, 90) at
  // a quarter and (0, 180, 180) at half.
  DORotate(wall, {0, 360, 360}, 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
  Run(0.25f);
  EXPECT_LT(AngleBetween(wall.rotation(), Quaternion::Euler(0, 90, 90)), 0.5f);
  Run(0.25f);
  EXPECT_LT(AngleBetween(wall.rotation(), Quaternion::Euler(0, 180, 180)), 0.5f);
  Run(0.55f);
  EXPECT_LT(AngleBetween(wall.rotation(), Quaternion::Identity()), 0.05f);
}

TEST_F(tween_kinds, WorldAndLocalMovesUnderAParent) {
  Transform& parent = Spawn("parent");
  parent.SetPosition({10, 0, 0});
  Transform& child = world.CreateGameObject("child", parent).transform();
  // The target is in world space although the child has a parent at x = 10; the local tween below
  // gets (0, 2, 0) relative to that parent and so ends at world (10, 2, 0).
  DOMove(child, {10, 0, 5}, 0.5f);
  Transform& local = world.CreateGameObject("local", parent).transform();
  DOLocalMove(local, {0, 2, 0}, 0.5f);
  Run(0.55f);
  EXPECT_EQ(child.position(), Vector3(10, 0, 5));
  EXPECT_EQ(local.localPosition(), Vector3(0, 2, 0));
  ExpectNear(local.position(), {10, 2, 0});
}

TEST_F(tween_kinds, SingleAxisTweensLeaveTheOtherAxesToOthers) {
  Transform& saw = Spawn();
  saw.SetPosition({0, 1, 2});
  // Four tweens share one transform, and each may write only its own component. Were one to write
  // back the whole vector it captured at its start, it would undo the others' progress, and y
  // would not stay at 1.
  DOMoveX(saw, 4, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  DOLocalMoveZ(saw, 6, 1.0f).SetEase(Ease::Linear);
  DOScaleY(saw, 3, 1.0f).SetEase(Ease::Linear);
  DOScaleX(saw, 0.5f, 1.0f).SetEase(Ease::Linear);
  Run(0.5f);
  ExpectNear(saw.position(), {2, 1, 4}, 0.01f);
  ExpectNear(saw.localScale(), {0.75f, 2, 1}, 0.01f);
  Run(1.0f);
  // At 1.5 s the yoyo is half way back from 4, so x is 2 again, while z finished at 6 and stays
  // there.
  ExpectNear(saw.position(), {2, 1, 6}, 0.01f);
}

TEST_F(tween_kinds, FloatGetterSetter) {
  float value = 3;
  // The start of 3 comes from the getter, so half time gives 4. Both lambdas refer to the local
  // variable, which must outlive the tween's last update.
  Tween tw = tweens().Float([&] { return value; }, [&](float v) { value = v; }, 5, 1.0f).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(value, 4, 1e-2f);
  Run(0.55f);
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(tween_kinds, WidgetKinds) {
  GameObject& canvasObject = world.CreateGameObject("canvas");
  canvasObject.AddComponent<ui::Canvas>();
  GameObject& icon = world.CreateGameObject("icon", canvasObject.transform());
  auto& rect = icon.AddComponent<ui::RectTransform>();
  auto& image = icon.AddComponent<ui::Image>();
  image.fillAmount = 0;
  GameObject& bar = world.CreateGameObject("bar", canvasObject.transform());
  bar.AddComponent<ui::RectTransform>();
  auto& slider = bar.AddComponent<ui::Slider>();
  GameObject& wall = world.CreateGameObject("wall");
  auto& renderer = wall.AddComponent<MeshRenderer>();

  rect.SetAnchoredPosition({10, 20});
  // The vector is an offset from the current position: (10, 20) + (-200, 150) = (-190, 170).
  // DOAnchorPos below takes an absolute target instead.
  DOAnchorPosBy(rect, {-200, 150}, 0.3f).SetEase(Ease::OutBack);
  GameObject& other = world.CreateGameObject("other", canvasObject.transform());
  auto& otherRect = other.AddComponent<ui::RectTransform>();
  DOAnchorPos(otherRect, {5, 6}, 0.3f);
  DOFillAmount(image, 0.8f, 0.7f);
  DOValue(slider, 0.6f, 1.3f).SetEase(Ease::Linear);
  DOFade(renderer, 0.0f, 1.0f).SetEase(Ease::InQuad);
  // At 0.65 s both anchor tweens are over, the slider is half way through its 1.3 s, and the fade
  // has lost 0.65^2 of its alpha. The fill needs 0.7 s, so it is checked only after the second
  // run.
  Run(0.65f);
  EXPECT_NEAR(slider.value(), 0.3f, 1e-2f);
  EXPECT_NEAR(renderer.color.a, 1.0f - 0.65f * 0.65f, 1e-2f);
  EXPECT_EQ(rect.anchoredPosition(), Vector2(-190, 170));
  EXPECT_EQ(otherRect.anchoredPosition(), Vector2(5, 6));
  Run(0.7f);
  EXPECT_EQ(image.fillAmount, 0.8f);
  EXPECT_EQ(renderer.color.a, 0.0f);
  EXPECT_NEAR(slider.value(), 0.6f, 1e-6f);
}

}  // namespace
}  // namespace engine::testing
