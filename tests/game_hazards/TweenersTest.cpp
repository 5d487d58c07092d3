// The runner tweeners: breath and hop around a rest pose, the pulse, the spin and the
// single-object steering.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "HazardTestWorld.h"
#include "engine/Log.h"
#include "game/crowd/tweeners/ChibiTweener.h"
#include "game/crowd/tweeners/PulsingTweener.h"
#include "game/crowd/tweeners/RotationTweener.h"
#include "game/crowd/tweeners/RunnerController.h"

namespace hazards_test {
namespace {

using engine::Vector3;

class Tweeners : public HazardWorld {
 protected:
  // A runner at a rest pose, with settings that are easy to read back: breath to (0.8, 1.2) over
  // 0.5 s; squash to 0.5 with a hop of 1 over 0.25 s.
  game::ChibiTweener& Runner(Vector3 pos = {1, 2, 3}, Vector3 scale = {1, 1, 1}) {
    engine::GameObject& o = world.CreateGameObject("runner", *road);
    o.transform().SetLocalPosition(pos);
    o.transform().SetLocalScale(scale);
    o.SetActive(false);
    auto& t = o.AddComponent<game::ChibiTweener>();
    t.IdleScaleX = 0.8f;
    t.IdleScaleY = 1.2f;
    t.IdleDuration = 0.5f;
    t.squashScale = 0.5f;
    t.animationDuration = 0.25f;
    t.bounceHeight = 1.0f;
    o.SetActive(true);
    return t;
  }
};

TEST_F(Tweeners, IdleBreathesToItsScalesAndBackInAYoyo) {
  game::ChibiTweener& r = Runner();
  engine::Transform& t = r.transform();
  struct Moment {
    float time, x, y;
  };
  // In-out-quad at 0.25 of a 0.5 s half-step is halfway.
  for (const Moment m : {Moment{0.25f, 0.9f, 1.1f}, Moment{0.5f, 0.8f, 1.2f}, Moment{1.0f, 1.0f, 1.0f},
                         Moment{1.5f, 0.8f, 1.2f}, Moment{2.0f, 1.0f, 1.0f}}) {
    RunTo(m.time);
    EXPECT_NEAR(t.localScale().x, m.x, 1e-3f) << "at " << m.time;
    EXPECT_NEAR(t.localScale().y, m.y, 1e-3f) << "at " << m.time;
  }
  EXPECT_TRUE(r.idleSequence.IsActive());
  EXPECT_FALSE(r.runningSequence.IsActive());
}

TEST_F(Tweeners, RunningSquashesAtTheTopOfEachHop) {
  game::ChibiTweener& r = Runner();
  Frames(1);
  r.StartRunningAnimation();
  EXPECT_FALSE(r.idleSequence.IsActive());
  EXPECT_EQ(r.transform().localScale(), Vector3(1, 1, 1)) << "the idle loop's kill restored the rest scale";
  ResetClock();
  RunTo(0.25f);
  EXPECT_NEAR(r.transform().localPosition().y, 3.0f, 1e-3f);
  EXPECT_NEAR(r.transform().localScale().y, 0.5f, 1e-3f);
  RunTo(0.5f);
  EXPECT_NEAR(r.transform().localPosition().y, 2.0f, 1e-3f);
  EXPECT_NEAR(r.transform().localScale().y, 1.0f, 1e-3f);
  RunTo(0.75f);  // yoyo: the way back up
  EXPECT_NEAR(r.transform().localPosition().y, 3.0f, 1e-3f);
  EXPECT_EQ(tweens().ActiveCount(), 1);
}

TEST_F(Tweeners, StartingToRunAgainRestartsTheLoopFromItsBeginning) {
  game::ChibiTweener& r = Runner();
  Frames(1);
  r.StartRunningAnimation();
  const engine::Sequence first = r.runningSequence;
  Frames(10);
  r.StartRunningAnimation();
  EXPECT_EQ(r.runningSequence, first) << "the same loop, not a second one";
  EXPECT_LT(r.runningSequence.Elapsed(), 1e-6f);
  EXPECT_EQ(tweens().ActiveCount(), 1);
  ResetClock();
  RunTo(0.25f);
  EXPECT_NEAR(r.transform().localPosition().y, 3.0f, 1e-3f);
}

TEST_F(Tweeners, StopMidHopSnapsBackToTheRestPose) {
  game::ChibiTweener& r = Runner({1, 2, 3}, {2, 2, 2});
  Frames(1);
  r.StartRunningAnimation();
  Frames(9);
  ASSERT_GT(r.transform().localPosition().y, 2.1f);
  r.StopAllTween();
  EXPECT_EQ(r.transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(r.transform().localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(r.idleSequence.IsActive());
  EXPECT_FALSE(r.runningSequence.IsActive());
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(Tweeners, RestartCapturesTheNewPoseBeforeBreathing) {
  game::ChibiTweener& r = Runner();
  Frames(20);
  // Taken back by the pool (which stops every tween on the unit), then handed out somewhere else
  // (another parent, another spot).
  tweens().KillTweensOf(r.transform());
  engine::Transform& other = world.CreateGameObject("otherParent").transform();
  r.transform().SetParent(&other, false);
  r.transform().SetLocalPosition({5, 0, 0});
  r.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  r.RestartAnimations();
  EXPECT_EQ(r.originalPos, Vector3(5, 0, 0));
  EXPECT_EQ(r.originalScale, Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(tweens().ActiveCount(), 1);
  r.StopAllTween();
  EXPECT_EQ(r.transform().localPosition(), Vector3(5, 0, 0));
  EXPECT_EQ(r.transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

// A restart while a loop is still alive (mid-breath, mid-hop) keeps the rest pose: the pose the
// loop happens to be in is not a rest pose, and taking it as one would shift every later loop.
struct LiveLoopCase {
  const char* name;
  bool running;
  int frames;  // into the loop when the restart comes
};
void PrintTo(const LiveLoopCase& c, std::ostream* os) { *os << c.name; }

class TweenersLiveLoop : public Tweeners, public ::testing::WithParamInterface<LiveLoopCase> {};

TEST_P(TweenersLiveLoop, RestartDuringALoopKeepsTheRestPose) {
  const LiveLoopCase& c = GetParam();
  game::ChibiTweener& r = Runner({1, 2, 3}, {1, 1, 1});
  Frames(1);
  for (int restart = 0; restart < 4; ++restart) {
    if (c.running) r.StartRunningAnimation();
    Frames(c.frames);
    ASSERT_NE(r.transform().localScale(), Vector3(1, 1, 1)) << "the restart must come mid-loop";
    r.RestartAnimations();
    EXPECT_EQ(r.originalPos, Vector3(1, 2, 3)) << "restart " << restart;
    EXPECT_EQ(r.originalScale, Vector3(1, 1, 1)) << "restart " << restart;
    EXPECT_EQ(r.transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(r.transform().localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(r.idleSequence.IsActive());
    EXPECT_FALSE(r.runningSequence.IsActive());
    EXPECT_EQ(tweens().ActiveCount(), 1);
  }
  // The breath still reaches its authored top from that rest pose.
  ResetClock();
  RunTo(0.5f);
  EXPECT_NEAR(r.transform().localScale().x, 0.8f, 1e-3f);
  EXPECT_NEAR(r.transform().localScale().y, 1.2f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenersLiveLoop,
                         ::testing::Values(LiveLoopCase{"MidBreath", false, 10}, LiveLoopCase{"MidHop", true, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tweeners, KillingTheUnitsTweensAlsoEndsItsLoop) {
  // The pool stops every tween on a returned unit's transform; the loop must go with them.
  game::ChibiTweener& r = Runner();
  Frames(10);
  tweens().KillTweensOf(r.transform());
  EXPECT_FALSE(r.idleSequence.IsActive());
  EXPECT_EQ(r.transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(Tweeners, PulseGrowsAndShrinksOnceASecond) {
  engine::GameObject& o = world.CreateGameObject("pulse", *road);
  o.transform().SetLocalScale({2, 2, 2});
  o.AddComponent<game::PulsingTweener>();
  for (float time : {0.5f, 1.0f, 1.5f, 2.0f}) {
    RunTo(time);
    const float expected = std::fmod(time, 1.0f) == 0.5f ? 3.0f : 2.0f;
    EXPECT_NEAR(o.transform().localScale().x, expected, 1e-4f) << "at " << time;
  }
}

TEST_F(Tweeners, SpinTurnsSteadilyAtItsSpeed) {
  engine::GameObject& o = world.CreateGameObject("spin", *road);
  o.AddComponent<game::RotationTweener>().speed = 90.0f;
  for (float time : {1.0f, 2.5f, 4.0f, 5.5f}) {
    RunTo(time);
    EXPECT_LT(DegreesBetween(o.transform().rotation(), engine::Quaternion::Euler(0, 0, 90.0f * time)), 0.1f)
        << "at " << time;
  }
}

TEST_F(Tweeners, SpinWithoutSpeedWarnsAndDoesNothing) {
  engine::LogCapture log;
  engine::GameObject& o = world.CreateGameObject("still", *road);
  o.AddComponent<game::RotationTweener>();
  Frames(3);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "RotationTweener: speed must be above 0 on still; not spinning"));
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(Tweeners, RunnerControllerFollowsTheDragWithinTheRoad) {
  engine::GameObject& o = world.CreateGameObject("solo", *road);
  o.transform().SetLocalPosition({0.5f, 1, 7});
  o.AddComponent<game::RunnerController>();  // sensitivity 2: a full screen width is 2 × 4 units
  world.input.screenSize = {1000, 2000};
  struct Step {
    enum { Press, Move, Release } kind;
    float pointerX;
    float expectedX;
  };
  // 0.008 road units per pixel.
  for (const Step s : {Step{Step::Press, 800, 0.5f}, Step{Step::Move, 900, 0.5f + 0.8f},
                       Step{Step::Move, 500, 0.5f - 2.4f}, Step{Step::Move, 0, -4.0f},  // clamped at the edge
                       Step{Step::Release, 0, -4.0f}, Step{Step::Move, 1000, -4.0f}}) {
    world.input.BeginFrame();
    if (s.kind == Step::Press) world.input.Press({s.pointerX, 100});
    if (s.kind == Step::Move) world.input.MoveTo({s.pointerX, 100});
    if (s.kind == Step::Release) world.input.Release({s.pointerX, 100});
    world.RunFrames(1);
    EXPECT_NEAR(o.transform().localPosition().x, s.expectedX, 1e-4f) << "pointer at " << s.pointerX;
    EXPECT_EQ(o.transform().localPosition().y, 1.0f);
    EXPECT_EQ(o.transform().localPosition().z, 7.0f);
  }
}

}  // namespace
}  // namespace hazards_test
