// Control: kill and OnKill, handles, pause/resume by target, destroyed targets, activation,
// time scale, delay, callbacks that change the tween set while it is advanced.

#include <gtest/gtest.h>

#include <vector>

#include "TweenTestWorld.h"
#include "engine/Log.h"

namespace engine::testing {
namespace {

using tween_control = TweenTest;

TEST_F(tween_control, KillFiresOnKillOnceAndNotOnComplete) {
  Transform& t = Spawn();
  int kills = 0, completes = 0;
  Tween tw = DOLocalMoveX(t, 1, 1).OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
  Run(0.5f);
  const float x = t.localPosition().x;
  tw.Kill();
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(kills, 1);
  tw.Kill();  // a second kill is a no-op
  EXPECT_EQ(kills, 1);
  Run(1.0f);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(t.localPosition().x, x);  // killed without completing: it stays where it was
}

TEST_F(tween_control, NaturalCompletionFiresOnCompleteThenOnKillOnce) {
  Transform& t = Spawn();
  std::vector<int> order;
  Tween tw = DOLocalMoveX(t, 1, 0.5f).OnComplete([&] { order.push_back(1); }).OnKill([&] { order.push_back(2); });
  Run(0.6f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(tw.IsActive());
  tw.Kill();
  Run(0.5f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(tween_control, KillAllFiresEveryOnKillOnce) {
  Transform& t = Spawn();
  int kills = 0;
  Tween a = DOLocalMoveX(t, 1, 1).OnKill([&] { ++kills; });
  Tween b = DOPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 5, 1).SetLoops(-1).OnKill([&] { ++kills; });
  Sequence s = tweens().NewSequence();
  s.Append(DOLocalMoveY(t, 1, 1)).OnKill([&] { ++kills; });
  Run(0.2f);
  EXPECT_EQ(tweens().KillAll(), 3);
  EXPECT_EQ(kills, 3);
  EXPECT_EQ(tweens().ActiveCount(), 0);
  EXPECT_EQ(tweens().KillAll(), 0);
  a.Kill();
  b.Kill();
  s.Kill();
  EXPECT_EQ(kills, 3);
}

TEST_F(tween_control, KillWithCompleteJumpsToTheEnd) {
  Transform& t = Spawn();
  int completes = 0;
  Tween tw = DOLocalMoveX(t, 4, 1).OnComplete([&] { ++completes; });
  Run(0.25f);
  tw.Kill(true);
  EXPECT_EQ(t.localPosition().x, 4.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(tween_control, StaleHandleStaysDeadAfterItsSlotIsReused) {
  Transform& t = Spawn();
  Tween old = DOLocalMoveX(t, 1, 1);
  old.Kill();
  world.RunFrames(1);  // the slot is reclaimed
  Tween fresh = DOLocalMoveY(t, 1, 1);
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(Tween{}.IsActive());
}

// A pool filled and emptied between frames (a stage laid out and taken down) must not grow the
// tween pool with every round, and the early reuse must not disturb what is still running.
TEST_F(tween_control, TweensMadeAndKilledBetweenFramesReuseTheirSlots) {
  Transform& runner = Spawn("runner");
  Transform& t = Spawn();
  int runnerCompletes = 0, kills = 0, madeInKill = 0;
  DOLocalMoveX(runner, 2, 0.5f).OnComplete([&] { ++runnerCompletes; });
  Tween stale;
  for (int round = 0; round < 100; ++round) {
    for (int i = 0; i < 20; ++i) DOLocalMoveY(t, 1, 1).OnKill([&] { ++kills; });
    Sequence seq = tweens().NewSequence(t);
    seq.Append(DOLocalMoveZ(t, 1, 1)).AppendInterval(0.5f);
    // A callback that makes a tween while the kill walk is under way: its slot must be a fresh one.
    DOScale(t, 2.0f, 1).OnKill([&] {
      ++madeInKill;
      DOLocalMoveX(Spawn("made"), 1, 1);
    });
    if (round == 50) stale = DOLocalMoveY(t, 3, 1);
    tweens().KillTweensOf(t);
  }
  EXPECT_EQ(kills, 2000);
  EXPECT_EQ(madeInKill, 100);
  // 23 tweens a round plus the runner and the ones made in callbacks: without reuse, over 2,300.
  EXPECT_LT(tweens().Capacity(), 400u);
  EXPECT_FALSE(stale.IsActive());
  Tween fresh = DOLocalMoveY(t, 1, 1);
  stale.Kill();
  EXPECT_TRUE(fresh.IsActive());
  Run(0.6f);
  EXPECT_EQ(runnerCompletes, 1);
  EXPECT_NEAR(runner.localPosition().x, 2.0f, 1e-4f);
}

TEST_F(tween_control, HandleOutlivingItsWorldReadsDead) {
  Tween kept;
  {
    World other;
    Transform& t = other.CreateGameObject("x").transform();
    kept = DOLocalMoveX(t, 1, 1);
    EXPECT_TRUE(kept.IsActive());
  }
  EXPECT_FALSE(kept.IsActive());
  kept.Kill();
}

TEST_F(tween_control, KillTweensOfStopsWithoutCompleting) {
  Transform& t = Spawn();
  Transform& other = Spawn("other");
  int completes = 0, kills = 0;
  DOLocalMoveX(t, 1, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  DOScale(t, 2.0f, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Tween keep = DOLocalMoveX(other, 1, 1);
  Run(0.5f);
  EXPECT_EQ(tweens().KillTweensOf(t), 2);
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(keep.IsActive());
  // The GameObject is another target than its Transform.
  EXPECT_EQ(tweens().KillTweensOf(other.gameObject()), 0);
}

TEST_F(tween_control, PauseAndResumeByTarget) {
  // The runner change: pause the unit parent's tweens, punch it, resume them on completion.
  Transform& parent = Spawn("parent");
  Sequence idle = tweens().NewSequence(parent);
  idle.Append(DOLocalMoveY(parent, 1, 1).SetEase(Ease::Linear)).SetLoops(-1, LoopType::Yoyo);
  Tween spin = DOLocalRotate(parent, {0, 90, 0}, 1).SetEase(Ease::Linear);
  Run(0.25f);
  const float y = parent.localPosition().y;

  EXPECT_EQ(tweens().PauseTweensOf(parent), 2);
  EXPECT_FALSE(idle.IsPlaying());
  Sequence punch = tweens().NewSequence();  // no target: the pause does not reach it
  punch.Append(DOPunchScale(parent, {0.075f, 0.075f, 0.075f}, 0.4f, 10, 1).SetEase(Ease::OutBounce))
      .OnComplete([&] { tweens().PlayTweensOf(parent); });
  Run(0.2f);
  EXPECT_EQ(parent.localPosition().y, y);
  EXPECT_NE(parent.localScale(), Vector3(1, 1, 1));
  Run(0.25f);
  EXPECT_FALSE(punch.IsActive());
  EXPECT_EQ(parent.localScale(), Vector3(1, 1, 1));
  EXPECT_TRUE(idle.IsPlaying());
  EXPECT_TRUE(spin.IsPlaying());
  Run(0.25f);
  EXPECT_GT(parent.localPosition().y, y + 0.1f);
}

TEST_F(tween_control, DestroyedTargetIsDroppedSilently) {
  struct Probe {
    int kills = 0, completes = 0;
  } probe;
  Transform& wall = Spawn("wall");
  Tween tw = DOMove(wall, {0, 0, 10}, 1).OnKill([&] { ++probe.kills; }).OnComplete([&] { ++probe.completes; });
  Transform& unit = Spawn("unit");
  Sequence s = tweens().NewSequence();  // no target of its own; its child's target dies
  s.Append(DOScale(unit, 2.0f, 1)).OnKill([&] { ++probe.kills; });
  Run(0.3f);
  world.Destroy(&wall.gameObject());
  world.Destroy(&unit.gameObject());
  world.RunFrames(1);  // destroyed at the end of this frame
  EXPECT_TRUE(tw.IsActive());
  world.RunFrames(1);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(s.IsActive());
  Run(1.0f);
  EXPECT_EQ(probe.kills, 0);
  EXPECT_EQ(probe.completes, 0);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(tween_control, DestroyedOwnerOfAFloatTweenDropsIt) {
  Transform& t = Spawn();
  float value = 0;
  Tween tw = tweens().Float([&] { return value; }, [&](float v) { value = v; }, 10, 1, t.id());
  Run(0.5f);
  EXPECT_GT(value, 0);
  world.DestroyImmediate(&t.gameObject());
  const float at = value;
  world.RunFrames(2);
  EXPECT_EQ(value, at);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(tween_control, TweensRunOnInactiveObjects) {
  Transform& button = Spawn("button");
  button.SetLocalScale({0, 0, 0});
  button.gameObject().SetActive(false);
  DOScale(button, 1.0f, 0.5f);
  Run(0.6f);
  EXPECT_EQ(button.localScale(), Vector3(1, 1, 1));
}

TEST_F(tween_control, TimeScaleZeroFreezesScaledTweensOnly) {
  Transform& a = Spawn("a");
  Transform& b = Spawn("b");
  DOLocalMoveX(a, 1, 1).SetEase(Ease::Linear);
  DOLocalMoveX(b, 1, 1).SetEase(Ease::Linear).SetUnscaled();
  Run(0.25f);
  world.time.timeScale = 0;
  Run(0.5f);
  EXPECT_NEAR(a.localPosition().x, 0.25f, 2e-3f);
  EXPECT_NEAR(b.localPosition().x, 0.75f, 2e-3f);
  world.time.timeScale = 2;
  Run(0.25f);
  EXPECT_NEAR(a.localPosition().x, 0.75f, 2e-3f);
}

TEST_F(tween_control, DelayCapturesTheStartWhenItEnds) {
  Transform& t = Spawn();
  Tween tw = DOLocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(0.25f);
  EXPECT_EQ(t.localPosition().x, 0.0f);  // nothing written during the delay
  t.SetLocalPosition({4, 0, 0});         // moved meanwhile: the tween starts from here
  Run(0.25f + 0.5f);
  EXPECT_NEAR(t.localPosition().x, 7.0f, 0.05f);
  Run(0.55f);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(t.localPosition().x, 10.0f);
}

TEST_F(tween_control, StartValuesAreCapturedAtFirstPlayNotAtCreation) {
  Transform& t = Spawn();
  DOLocalMoveX(t, 2, 1).SetEase(Ease::Linear);
  t.SetLocalPosition({1, 0, 0});  // same frame, before the tweens advance
  Run(0.5f);
  EXPECT_NEAR(t.localPosition().x, 1.5f, 2e-3f);
}

TEST_F(tween_control, CallbacksMayCreateAndKillTweensWhileTheyAdvance) {
  Transform& t = Spawn();
  Transform& other = Spawn("other");
  Transform& v = Spawn("victim");
  std::vector<Tween> made;
  int victimKills = 0, madeCompletes = 0;
  DOLocalMoveZ(v, 5, 10).OnKill([&] { ++victimKills; });
  // Enough completions in one frame to grow the pool by several chunks while it is walked.
  for (int i = 0; i < 3000; ++i) {
    DOLocalMoveY(t, 1, 0.1f).OnComplete([&, i] {
      made.push_back(DOScale(other, 2.0f, 0.1f).OnComplete([&] { ++madeCompletes; }));
      if (i == 25) tweens().KillTweensOf(v);
    });
  }
  Run(0.15f);
  EXPECT_EQ(victimKills, 1);
  ASSERT_EQ(made.size(), 3000u);
  EXPECT_TRUE(made.back().IsActive());
  Run(0.2f);
  EXPECT_EQ(madeCompletes, 3000);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(tween_control, KillInsideOwnOnCompleteIsHarmless) {
  Transform& t = Spawn();
  int kills = 0;
  Tween tw;
  tw = DOLocalMoveX(t, 1, 0.1f).OnComplete([&] { tw.Kill(); }).OnKill([&] { ++kills; });
  Run(0.2f);
  EXPECT_EQ(kills, 1);
}

TEST(tween_inline_function, HoldsCapturesInlineAndMoves) {
  int calls = 0;
  struct Big {
    int* counter;
    double pad[4];
  } big{&calls, {1, 2, 3, 4}};
  TweenCallback a = [big] { ++*big.counter; };
  TweenCallback b = std::move(a);
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  b();
  EXPECT_EQ(calls, 1);
  static_assert(sizeof(TweenCallback) <= 64);
}

}  // namespace
}  // namespace engine::testing
