// Loops: restart, yoyo and incremental, finite and infinite, on tweens and on sequences.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TweenTestWorld.h"

namespace engine::testing {
namespace {

using tween_loop = TweenTest;

struct LoopCase {
  LoopType type;
  float at;        // seconds since start
  float expected;  // local x of a Linear 0 → 1 tween of 1 s, looping for ever
};

class tween_loop_values : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(tween_loop_values, LinearZeroToOne) {
  const LoopCase c = GetParam();
  Transform& t = Spawn();
  DOLocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, c.type);
  Run(c.at);
  EXPECT_NEAR(t.localPosition().x, c.expected, 2e-3f);
}

std::string LoopCaseName(const ::testing::TestParamInfo<LoopCase>& info) {
  static const char* const kNames[] = {"Restart", "Yoyo", "Incremental"};
  return std::string(kNames[static_cast<int>(info.param.type)]) + "At" +
         std::to_string(static_cast<int>(std::lround(info.param.at * 100))) + "cs";
}

INSTANTIATE_TEST_SUITE_P(Times, tween_loop_values,
                         ::testing::Values(LoopCase{LoopType::Restart, 0.5f, 0.5f}, LoopCase{LoopType::Restart, 1.25f, 0.25f},
                                           LoopCase{LoopType::Restart, 3.75f, 0.75f}, LoopCase{LoopType::Yoyo, 0.5f, 0.5f},
                                           LoopCase{LoopType::Yoyo, 1.25f, 0.75f}, LoopCase{LoopType::Yoyo, 1.75f, 0.25f},
                                           LoopCase{LoopType::Yoyo, 2.25f, 0.25f}, LoopCase{LoopType::Incremental, 0.5f, 0.5f},
                                           LoopCase{LoopType::Incremental, 1.25f, 1.25f},
                                           LoopCase{LoopType::Incremental, 3.5f, 3.5f}),
                         LoopCaseName);

TEST_F(tween_loop, YoyoRetracesTheEaseBackwards) {
  Transform& t = Spawn();
  DOLocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo);
  Run(0.25f);
  const float forward = t.localPosition().x;
  Run(1.5f);  // 1.75 s: a quarter from the end of the backward loop, mirrors 0.25 s
  EXPECT_NEAR(t.localPosition().x, forward, 2e-3f);
  EXPECT_NEAR(forward, 0.0625f, 2e-3f);
}

TEST_F(tween_loop, FiniteYoyoEndsAtTheStartAndCompletesOnce) {
  Transform& t = Spawn();
  t.SetLocalScale({1, 1, 1});
  int completed = 0;
  Tween pulse = DOScale(t, 1.1f, 0.1f).SetEase(Ease::InOutSine).SetLoops(10, LoopType::Yoyo).OnComplete([&] { ++completed; });
  Run(0.55f);  // the 6th loop, going back
  EXPECT_TRUE(pulse.IsActive());
  EXPECT_EQ(pulse.CompletedLoops(), 5);
  world.RunFrames(40);
  EXPECT_FALSE(pulse.IsActive());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(t.localScale(), Vector3(1, 1, 1));  // an even number of yoyo loops ends at the start exactly
}

TEST_F(tween_loop, FiniteRestartEndsAtTheEndValue) {
  Transform& t = Spawn();
  Tween tw = DOLocalMoveY(t, 2.0f, 0.5f).SetLoops(3, LoopType::Restart);
  Run(1.4f);
  EXPECT_TRUE(tw.IsActive());
  EXPECT_EQ(tw.CompletedLoops(), 2);
  world.RunFrames(10);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(t.localPosition().y, 2.0f);
}

TEST_F(tween_loop, IncrementalRotationSpinsWithoutLimit) {
  // The blade spin: local rotation to (0, 0, 360) beyond 360, one turn per 0.5 s, for ever.
  Transform& blade = Spawn();
  DOLocalRotate(blade, {0, 0, 360}, 0.5f, RotateMode::Beyond360).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Run(0.25f);
  EXPECT_LT(AngleBetween(blade.localRotation(), Quaternion::Euler(0, 0, 180)), 0.5f);
  world.RunFrames(20);  // 35 frames: 7/6 turns
  EXPECT_LT(AngleBetween(blade.localRotation(), Quaternion::Euler(0, 0, 60)), 0.5f);
  // 800 turns later the phase is still exact.
  world.RunFrames(400 * 60);
  EXPECT_LT(AngleBetween(blade.localRotation(), Quaternion::Euler(0, 0, 60)), 1.0f);
}

TEST_F(tween_loop, SpeedBasedIncrementalSpin) {
  // The rotation tweener: (0, 0, 360) beyond 360, 90 degrees per second, incremental loops.
  Transform& t = Spawn();
  Tween spin = DORotate(t, {0, 0, 360}, 90.0f, RotateMode::Beyond360)
                   .SetSpeedBased()
                   .SetEase(Ease::Linear)
                   .SetLoops(-1, LoopType::Incremental);
  Run(1.0f);
  EXPECT_NEAR(spin.Duration(), 4.0f, 1e-4f);
  EXPECT_LT(AngleBetween(t.rotation(), Quaternion::Euler(0, 0, 90)), 0.5f);
  Run(4.5f);  // 5.5 s: one and three eighths turns
  EXPECT_EQ(spin.CompletedLoops(), 1);
  EXPECT_LT(AngleBetween(t.rotation(), Quaternion::Euler(0, 0, 135)), 0.5f);
}

TEST_F(tween_loop, SequenceYoyoPlaysTheTimelineBackwards) {
  // The idle loop: y to 2 with x to 3, then both back to 1; looping yoyo.
  Transform& t = Spawn();
  Sequence idle = tweens().NewSequence(t);
  idle.Append(DOScaleY(t, 2.0f, 1.0f).SetEase(Ease::Linear))
      .Join(DOScaleX(t, 3.0f, 1.0f).SetEase(Ease::Linear))
      .Append(DOScaleY(t, 1.0f, 1.0f).SetEase(Ease::Linear))
      .Join(DOScaleX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
      .SetLoops(-1, LoopType::Yoyo);
  Run(0.5f);
  ExpectNear(t.localScale(), {2, 1.5f, 1});
  Run(1.0f);  // 1.5 s: half way back
  ExpectNear(t.localScale(), {2, 1.5f, 1});
  Run(1.0f);  // 2.5 s: backwards, 1.5 s into the timeline
  ExpectNear(t.localScale(), {2, 1.5f, 1});
  Run(0.75f);  // 3.25 s: backwards, 0.75 s into the timeline
  ExpectNear(t.localScale(), {2.5f, 1.75f, 1});
  Run(1.0f);  // 4.25 s: forwards again, 0.25 s in
  ExpectNear(t.localScale(), {1.5f, 1.25f, 1});
  EXPECT_TRUE(idle.IsActive());
}

TEST_F(tween_loop, SequenceRestartReplaysItsInitialPause) {
  // The stomp: pause r, up in 0.4 s, hold 0.5 s, down in 0.8 s, rest 1 s; restart for ever.
  Transform& t = Spawn();
  t.SetPosition({0, 0, 0});
  const float r = 0.25f;
  Sequence stomp = tweens().NewSequence(t);
  stomp.AppendInterval(r)
      .Append(DOMoveY(t, 1.0f, 0.4f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .Append(DOMoveY(t, 0.0f, 0.8f).SetEase(Ease::Linear))
      .AppendInterval(1.0f)
      .SetLoops(-1, LoopType::Restart);
  EXPECT_NEAR(stomp.Duration(), r + 2.7f, 1e-5f);
  Run(0.45f);
  EXPECT_NEAR(t.position().y, 0.5f, 2e-3f);
  Run(2.5f + 0.2f);  // 3.15 s: 0.2 s into the second cycle, still in the initial pause
  EXPECT_NEAR(t.position().y, 0.0f, 2e-3f);
  EXPECT_EQ(stomp.CompletedLoops(), 1);
  Run(0.25f);  // 3.4 s: 0.45 s into the cycle
  EXPECT_NEAR(t.position().y, 0.5f, 2e-3f);
}

TEST_F(tween_loop, SequenceRestartLoopsRewindToTheStartValues) {
  Transform& t = Spawn();
  Sequence s = tweens().NewSequence();
  s.Append(DOLocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear)).Append(DOLocalMoveX(t, 5.0f, 1.0f).SetEase(Ease::Linear));
  s.SetLoops(2, LoopType::Restart);
  Run(1.5f);
  EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-2f);
  Run(0.75f);  // 2.25 s: second cycle, first tween a quarter in
  EXPECT_NEAR(t.localPosition().x, 0.25f, 1e-2f);
  Run(2.0f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(t.localPosition().x, 5.0f);
}

TEST_F(tween_loop, IncrementalSequenceContinuesFromTheLastEnd) {
  Transform& t = Spawn();
  Sequence s = tweens().NewSequence();
  s.Append(DOLocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear)).SetLoops(3, LoopType::Incremental);
  Run(1.5f);
  EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-2f);
  Run(2.0f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
