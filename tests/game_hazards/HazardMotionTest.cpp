// Each hazard's motion at a few moments of its cycle, built from the real templates and run
// frame by frame as placed straight into a scene (not through the pool).

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

#include "HazardTestWorld.h"
#include "engine/Log.h"
#include "engine/Road.h"
#include "game/stage/Obstacle.h"
#include "game/stage/obstacles/AroundSawBlade.h"
#include "game/stage/obstacles/Cactus.h"
#include "game/stage/obstacles/CactusWithJumpPad.h"
#include "game/stage/obstacles/Spine.h"

namespace hazards_test {
namespace {

using engine::Quaternion;
using engine::Vector3;

// ---- Stomps ----

struct StompCase {
  const char* name;
  // A pointer to member, because the parameter list is built without a fixture; the test applies
  // it to the fixture's own `hazards` to get the template.
  engine::GameObject* content::HazardTemplates::*prefab;
  float tilt;  // degrees about z at the bottom of the stroke
};
// GoogleTest finds this overload by argument lookup and prints the case by name instead of dumping
// its bytes.
void PrintTo(const StompCase& c, std::ostream* os) { *os << c.name; }

class HazardStomp : public HazardWorld, public ::testing::WithParamInterface<StompCase> {};

// Times are measured from the end of a random lead-in r: the hazard is up by 0.45 s, drops from
// 0.9 s to 1.7 s, then rests until the cycle ends at 2.7 s.
TEST_P(HazardStomp, LiftsHoldsDropsAndRestsOnItsCycle) {
  const StompCase& c = GetParam();
  engine::GameObject& prefab = *(hazards.*c.prefab);
  engine::GameObject& h = Place(prefab, {prefab.transform().localPosition().x, 0, 30});
  engine::Transform& t = h.transform();
  const float x0 = t.position().x;
  // The lead-in is the first draw the hazard makes, at its start-up.
  engine::RandomStream peek = engine::Random::Global();
  // `peek` is a copy of the global stream, so this draw foretells r without using it up. It has to
  // be copied before the frames that run the hazard's start-up.
  const float r = peek.Range(0.0f, 1.0f);
  // Times on the 1/64 grid that fall inside each phase, whatever r is.
  auto at = [&](float phaseTime) { return std::ceil((r + phaseTime) * 64.0f) / 64.0f; };

  // Rounding down keeps the time at or before r, where `at` rounds up: r = 0.3 gives 19/64 =
  // 0.296875 s.
  RunTo(std::floor(r * 64.0f) / 64.0f);  // still in the lead-in
  EXPECT_NEAR(t.position().y, 0.0f, 1e-4f);

  RunTo(at(0.45f));  // holding at the top, upright
  EXPECT_NEAR(t.position().y, 1.0f, 1e-4f);
  EXPECT_LT(DegreesBetween(t.rotation(), Quaternion::Identity()), 0.05f);

  // Halfway through the 0.8 s drop (in-quad), measured from the exact frame time.
  const float mid = at(0.9f + 0.4f);
  RunTo(mid);
  // Rounding up to a frame moves the sample slightly past the middle, so u is worked out again
  // from `mid`. With r = 0.3, mid is 103/64 = 1.609375 s, u is about 0.512 and the expected height
  // about 0.738, not the 0.75 of an exact half.
  const float u = (mid - r - 0.9f) / 0.8f;
  EXPECT_NEAR(t.position().y, 1.0f - u * u, 2e-3f);

  RunTo(at(1.75f));  // resting on the road, tilted
  EXPECT_NEAR(t.position().y, 0.0f, 1e-4f);
  EXPECT_LT(DegreesBetween(t.rotation(), Quaternion::Euler(0, 0, c.tilt)), 0.05f);

  // The next cycle replays the same lead-in: up again r + 0.45 s into it.
  RunTo(at(r + 2.7f + 0.45f));
  // The lead-in counts twice here, once before the first cycle and once inside the second: r = 0.3
  // gives about 0.3 + 0.3 + 2.7 + 0.45 = 3.75 s. A fresh draw for the second cycle would put this
  // sample in another phase for many values of r.
  EXPECT_NEAR(t.position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(t.position().x, x0, 1e-5f);
  EXPECT_NEAR(t.position().z, 30.0f, 1e-5f);
  // Still a single tween after more than a full cycle, so repeating does not stack a second one.
  EXPECT_EQ(tweens().ActiveCount(), 1);
}

// The tilt sign goes with the kind of hazard, not its side: both hammers lean +30 and both knives
// -30. The lambda's names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Stomps, HazardStomp,
                         ::testing::Values(StompCase{"HammerLeft", &content::HazardTemplates::hammerLeft, 30.0f},
                                           StompCase{"HammerRight", &content::HazardTemplates::hammerRight, 30.0f},
                                           StompCase{"KnifeLeft", &content::HazardTemplates::knifeLeft, -30.0f},
                                           StompCase{"KnifeRight", &content::HazardTemplates::knifeRight, -30.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Sweep ----

using HazardSweep = HazardWorld;

TEST_F(HazardSweep, SawSweepsToTheRoadEdgeAndBackWhileItsBladeSpins) {
  engine::GameObject& h = Place(*hazards.sawBladeHorizontal, {-3.2f, 0, 40});
  engine::Transform& t = h.transform();
  engine::Transform& blade = *t.GetChild(0);
  // Speed 1.5: 1.8 s each way, one blade turn per 0.75 s.
  struct Moment {
    float time, x;
  };
  // The sweep covers 7.2 units, from -3.2 to 4.0, at 4 units per second, so the expected x values
  // are -1.7, 0.425, 3.925 and, on the way back, 0.3875. The times are multiples of 1/64 s and
  // ascend, as one saw keeps running through all of them.
  for (const Moment m : {Moment{0.375f, -3.2f + 7.2f * 0.375f / 1.8f}, Moment{0.90625f, -3.2f + 7.2f * 0.90625f / 1.8f},
                         Moment{1.78125f, -3.2f + 7.2f * 1.78125f / 1.8f},
                         Moment{2.703125f, 4.0f - 7.2f * (2.703125f - 1.8f) / 1.8f}}) {
    RunTo(m.time);
    EXPECT_NEAR(t.position().x, m.x, 2e-3f) << "at " << m.time;
    EXPECT_NEAR(t.position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(t.position().z, 40.0f, 1e-5f);
    const float turns = m.time / 0.75f;
    // Only the fraction of a turn shows in a rotation: 0.90625 s is about 1.208 turns, which
    // leaves 75 degrees.
    const float expected = 360.0f * (turns - std::floor(turns));
    EXPECT_LT(DegreesBetween(blade.localRotation(), Quaternion::Euler(0, 0, expected)), 0.1f) << "at " << m.time;
  }
}

TEST_F(HazardSweep, SawSweepsToWhateverHalfWidthTheRoadHas) {
  // roadWidth is static and outlives the test. The destructor puts it back on every way out of the
  // scope, so later tests do not inherit the narrow road.
  struct Restore {
    float w = engine::RoadMeshCreator::roadWidth;
    ~Restore() { engine::RoadMeshCreator::roadWidth = w; }
  } restore;
  engine::RoadMeshCreator::roadWidth = 3.0f;
  engine::GameObject& h = Place(*hazards.sawBladeHorizontal, {-3.0f, 0, 40});
  RunTo(1.5f);
  // The 1.8 s leg time stays the same on a narrower road and the saw just moves slower: 6 units in
  // 1.8 s puts it at x = 2.0 after 1.5 s.
  EXPECT_NEAR(h.transform().position().x, -3.0f + 6.0f * 1.5f / 1.8f, 2e-3f);
  float furthest = -10;
  for (int i = 0; i < 64; ++i) {
    Frames(1);
    furthest = std::max(furthest, h.transform().position().x);
  }
  // Frames rarely land on the turn itself. The nearest one, 115/64 = 1.796875 s, sees x at about
  // 2.99, hence the 0.02 tolerance; the next check is the strict one against overshoot.
  EXPECT_NEAR(furthest, 3.0f, 0.02f);
  EXPECT_LE(furthest, 3.0f + 1e-5f);
}

TEST_F(HazardSweep, SawStartingAtTheEdgeStaysThereButStillSpins) {
  engine::GameObject& h = Place(*hazards.sawBladeHorizontal, {4.0f, 0, 40});
  RunTo(0.5f);
  EXPECT_NEAR(h.transform().position().x, 4.0f, 1e-5f);
  // The sweep has no distance to cover, yet the spin goes on by itself: 0.5 s of a 0.75 s turn is
  // 240 degrees.
  EXPECT_LT(DegreesBetween(h.transform().GetChild(0)->localRotation(), Quaternion::Euler(0, 0, 240.0f)), 0.1f);
}

// ---- Circle ----

using HazardCircle = HazardWorld;

// Where the circling saw should be `seconds` into a lap of `lap` seconds around `c` at radius w:
// 35 equal chords from 0 to 350 degrees at constant speed, then straight back to the start.
Vector3 AroundAt(Vector3 c, float w, float lap, float seconds) {
  // Counts chords rather than angle: 1.28125 s of a 5 s lap gives 8.96875, which is nearly the
  // whole way from the 80 degree point to the 90 degree one.
  const float into = std::fmod(seconds, lap) / lap * 35.0f;
  // Capped so that k + 1 never passes 35, the last waypoint, even if rounding brings `into` up to
  // 35.
  const int k = std::min(static_cast<int>(into), 34);
  const float f = into - static_cast<float>(k);
  auto wp = [&](int i) {
    const float a = static_cast<float>(i * 10) * 0.017453292f;
    return Vector3{c.x + w * std::cos(a), c.y, c.z + w * std::sin(a)};
  };
  return engine::Lerp(wp(k), wp(k + 1), f);
}

TEST_F(HazardCircle, SawCirclesItsPlacementAtTheRoadHalfWidth) {
  const Vector3 placed{0, 0, 50};
  engine::GameObject& h = Place(*hazards.sawBladeAround, placed);
  engine::Transform& t = h.transform();
  // Speed 2.5: a lap in 5 s.
  for (float time : {0.25f, 1.28125f, 2.5f, 3.75f, 4.96875f, 5.015625f, 6.53125f}) {
    RunTo(time);
    ExpectNear(t.position(), AroundAt(placed, 4.0f, 5.0f, time), 2e-3f);
    // The path cuts inside the circle between waypoints. Halfway along a 10 degree chord the
    // distance is 4 × cos 5°, about 3.985, so the tolerance must allow for that.
    EXPECT_NEAR(engine::Distance(t.position(), placed), 4.0f, 0.05f) << "stays on the circle at " << time;
  }
}

TEST_F(HazardCircle, WaypointsStartAtTheRightAndStepTenDegrees) {
  Vector3 wp[game::Obstacle::kAroundWaypointCount];
  // Three different centre coordinates make a mixed-up axis show: 0 degrees adds the radius to x,
  // 90 degrees adds it to z, and y is passed through.
  game::Obstacle::BuildAroundWaypoints({1, 2, 3}, 4.0f, wp);
  ExpectNear(wp[0], {5, 2, 3}, 1e-6f);
  ExpectNear(wp[9], {1, 2, 7}, 1e-5f);
  ExpectNear(wp[18], {-3, 2, 3}, 1e-5f);
  ExpectNear(wp[35], {1 + 4 * std::cos(350 * 0.017453292f), 2, 3 + 4 * std::sin(350 * 0.017453292f)}, 1e-5f);
}

// ---- Static ----

struct StaticCase {
  const char* name;
  engine::GameObject* content::HazardTemplates::*prefab;
  bool randomize;
};
void PrintTo(const StaticCase& c, std::ostream* os) { *os << c.name; }

class HazardStatic : public HazardWorld, public ::testing::WithParamInterface<StaticCase> {};

TEST_P(HazardStatic, ShiftsSidewaysOnceOrStandsExactlyWherePlaced) {
  const StaticCase& c = GetParam();
  engine::GameObject& prefab = *(hazards.*c.prefab);
  // Written to the template before it is placed, so the hazard already has the flag at start-up.
  // This overrides the authored value, which SideClustersAreAuthoredToStayInTheirLane checks
  // separately.
  prefab.GetComponent<game::Obstacle>()->randomizeStaticX = c.randomize;
  const Vector3 placed{-2.2f, 0, 60};
  engine::RandomStream peek = engine::Random::Global();
  // Copied before placing, so the prediction holds whether the shift is drawn during placement or
  // in the first frame. Cases without the shift ignore it.
  const float d = peek.Range(-2.4f, 2.4f);
  engine::GameObject& h = Place(prefab, placed);
  // More than one frame, so a shift repeated on each update would miss the expected x.
  Frames(3);
  const Vector3 expected = c.randomize ? Vector3{placed.x + d, 0, 60} : placed;
  ExpectNear(h.transform().position(), expected, 1e-5f);
  EXPECT_LE(std::abs(h.transform().position().x - placed.x), 2.4f);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Statics, HazardStatic,
    ::testing::Values(StaticCase{"CactusShifted", &content::HazardTemplates::cactus, true},
                      StaticCase{"CactusKeptInPlace", &content::HazardTemplates::cactus, false},
                      StaticCase{"SpineShifted", &content::HazardTemplates::spine, true},
                      StaticCase{"SpineKeptInPlace", &content::HazardTemplates::spine, false},
                      StaticCase{"SideCactusAsAuthored", &content::HazardTemplates::sideCactus, false},
                      StaticCase{"SideSpineAsAuthored", &content::HazardTemplates::sideSpine, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HazardWorld, SideClustersAreAuthoredToStayInTheirLane) {
  EXPECT_FALSE(hazards.sideCactus->GetComponent<game::Obstacle>()->randomizeStaticX);
  EXPECT_FALSE(hazards.sideSpine->GetComponent<game::Obstacle>()->randomizeStaticX);
  EXPECT_TRUE(hazards.cactus->GetComponent<game::Obstacle>()->randomizeStaticX);
  EXPECT_TRUE(hazards.spine->GetComponent<game::Obstacle>()->randomizeStaticX);
}

// ---- Jump pads ----

using HazardJumpPad = HazardWorld;

TEST_F(HazardJumpPad, NarrowRampTakesAFreshOffsetFromHomeOnEveryEnable) {
  engine::GameObject& h = Place(*hazards.cactusWithJumpPad, {0, 0, 70});
  auto* pad = h.GetComponent<game::CactusWithJumpPad>();
  // Stops the test here if no home was recorded, since each later comparison is relative to it.
  ASSERT_TRUE(pad->hasRampLocalPosition);
  const Vector3 home = pad->rampLocalPosition;
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 60; ++i) {
    h.SetActive(false);
    // Copied while the hazard is inactive, so the next draw from the global stream is the one made
    // on enabling.
    engine::RandomStream peek = engine::Random::Global();
    const float d = peek.Range(-2.8f, 2.8f);
    h.SetActive(true);
    const Vector3 now = pad->ramp->transform().localPosition();
    // The offset is added to the home position, not to the previous offset; adding up over 60
    // rounds would drift out of the ±2.8 range.
    ExpectNear(now, {home.x + d, home.y, home.z}, 1e-5f);
    lo = std::min(lo, now.x - home.x);
    hi = std::max(hi, now.x - home.x);
  }
  EXPECT_GE(lo, -2.8f);
  EXPECT_LE(hi, 2.8f);
  EXPECT_LT(lo, -1.0f);  // offsets really vary, and never pile up
  EXPECT_GT(hi, 1.0f);
  // This local hides the fixture's `world` for the rest of the test.
  Vector3 world;
  EXPECT_TRUE(pad->TryGetRampWorldPosition(world));
  ExpectNear(world, pad->ramp->transform().position(), 1e-6f);
}

TEST_F(HazardJumpPad, FullRampStaysAtHomeAndNothingMoves) {
  engine::GameObject& h = Place(*hazards.cactusWithJumpPadFull, {0, 0, 80});
  auto* pad = h.GetComponent<game::CactusWithJumpPad>();
  const Vector3 home = pad->rampLocalPosition;
  Frames(5);
  h.SetActive(false);
  h.SetActive(true);
  ExpectNear(pad->ramp->transform().localPosition(), home, 1e-6f);
  ExpectNear(h.transform().position(), {0, 0, 80}, 1e-6f);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(HazardJumpPad, WithoutARampReportsItsOwnPosition) {
  engine::GameObject& bare = world.CreateGameObject("bare", *road);
  bare.transform().SetPosition({1, 0, 90});
  auto& pad = bare.AddComponent<game::CactusWithJumpPad>();
  // Asks for a random shift with no ramp to apply it to, so enabling must cope with the missing
  // ramp.
  pad.randomizeRampX = true;
  bare.SetActive(false);
  bare.SetActive(true);  // nothing to reset or move, and nothing breaks
  // Starts at a value the pad is not at, which proves the call fills in the position even though
  // it returns false.
  Vector3 where{9, 9, 9};
  EXPECT_FALSE(pad.TryGetRampWorldPosition(where));
  ExpectNear(where, {1, 0, 90}, 1e-6f);
}

// ---- Content mistakes ----

TEST_F(HazardWorld, SawWithoutSpeedWarnsAndStandsStill) {
  // Set on the template before placing, because the motion is set up from Speed at start-up.
  hazards.sawBladeHorizontal->GetComponent<game::Obstacle>()->Speed = 0;
  engine::LogCapture log;
  engine::GameObject& h = Place(*hazards.sawBladeHorizontal, {-3.2f, 0, 40});
  Frames(10);
  // Matches only the beginning of the message, as the object's name follows it.
  EXPECT_TRUE(log.Contains("Obstacle: MoveHorizontal needs a Speed above 0 on "));
  EXPECT_NEAR(h.transform().position().x, -3.2f, 1e-6f);
  // Zero tweens means that the blade's spin is skipped along with the sweep.
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(HazardWorld, CirclingSawWithoutChildWarnsButStillCircles) {
  engine::GameObject& bare = world.CreateGameObject("bareSaw", *road);
  auto& saw = bare.AddComponent<game::AroundSawBlade>();
  saw.Speed = 1.0f;
  engine::LogCapture log;
  Frames(1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Obstacle: MoveAround has no child to spin on bareSaw"));
  // The one tween is the circling move; a saw with a blade child runs a second one for the spin.
  EXPECT_EQ(tweens().ActiveCount(), 1);
}

}  // namespace
}  // namespace hazards_test
