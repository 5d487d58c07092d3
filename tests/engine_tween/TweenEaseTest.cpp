// Ease curves: end points of every ease, overshoot where expected, the flash shape, the default.

#include <gtest/gtest.h>

#include <algorithm>

#include "TweenTestWorld.h"

namespace engine::testing {
namespace {

// The parameter is the ease's integer value, cast back to Ease in the test body.
class tween_ease_every : public ::testing::TestWithParam<int> {};

TEST_P(tween_ease_every, StartsAtZeroAndEndsAtOneExactly) {
  const Ease e = static_cast<Ease>(GetParam());
  // Compared without tolerance, because tweens are expected to land exactly on their end values.
  EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f) << EaseName(e);
  EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f) << EaseName(e);
  // Outside [0, 1] time is clamped.
  EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f) << EaseName(e);
  EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f) << EaseName(e);
  // Continuous at the end points: no jump in the last or first hundredth.
  EXPECT_NEAR(EvaluateEase(e, 0.999f), 1.0f, 0.05f) << EaseName(e);
  EXPECT_NEAR(EvaluateEase(e, 0.001f), 0.0f, 0.05f) << EaseName(e);
}

// Range leaves out its upper bound, so this covers 0 to kEaseCount - 1 and needs the enum to run
// from 0 without gaps. GoogleTest uses the returned names as test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(AllEases, tween_ease_every, ::testing::Range(0, kEaseCount),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(EaseName(static_cast<Ease>(info.param))); });

// Samples 1001 evenly spaced points including both ends. The result can fall slightly short of the
// true peak when that lies between two samples. The start value is far below the curves, so the
// first sample replaces it.
float MaxOver(Ease e) {
  float m = -10;
  for (int i = 0; i <= 1000; ++i) m = std::max(m, EvaluateEase(e, i / 1000.0f));
  return m;
}
float MinOver(Ease e) {
  float m = 10;
  for (int i = 0; i <= 1000; ++i) m = std::min(m, EvaluateEase(e, i / 1000.0f));
  return m;
}

TEST(tween_ease, BackOvershootsAndBounceStaysInside) {
  EXPECT_GT(MaxOver(Ease::OutBack), 1.05f);
  EXPECT_NEAR(MaxOver(Ease::OutBack), 1.1f, 0.01f);  // overshoot 1.70158 peaks about 10 % past the end
  EXPECT_LT(MinOver(Ease::InBack), -0.05f);
  EXPECT_LE(MaxOver(Ease::OutBounce), 1.0f);
  EXPECT_GE(MinOver(Ease::OutBounce), 0.0f);
  EXPECT_GT(MaxOver(Ease::OutElastic), 1.0f);
}

// Values follow from the usual formulas: OutCubic at 0.5 is 1 - 0.5^3 = 0.875, InExpo is 2^(10 *
// (0.5 - 1)) = 0.03125, and InOutQuad at 0.25 is 2 * 0.25^2 = 0.125.
TEST(tween_ease, KnownMidpoints) {
  struct Case { Ease ease; float t; float expected; };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},   {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InExpo, 0.5f, 0.03125f},  {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InCubic, 0.5f, 0.125f},
  };
  for (const Case& c : cases) EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(tween_ease, FlashStrokesThereBackAndThereAgain) {
  // Default: one flash, three equal strokes.
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f / 6), 0.5f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f / 3), 1.0f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.5f), 0.5f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 2.0f / 3), 0.0f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 5.0f / 6), 0.5f, 1e-5f);
  // Two flashes: five strokes; zero flashes: linear. End points hold for any count.
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.2f, 2), 1.0f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.4f, 2), 0.0f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.3f, 0), 0.3f, 1e-5f);
  for (float flashes : {0.0f, 1.0f, 2.0f, 5.0f}) {
    EXPECT_EQ(EvaluateEase(Ease::Flash, 0.0f, flashes), 0.0f);
    EXPECT_EQ(EvaluateEase(Ease::Flash, 1.0f, flashes), 1.0f);
  }
}

using tween_ease_default = TweenTest;

TEST_F(tween_ease_default, IsOutQuad) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  Transform& t = Spawn();
  // Sets no ease, so half time shows the default: 1 - (1 - 0.5)^2 = 0.75.
  DOLocalMoveX(t, 1.0f, 1.0f);
  Run(0.5f);
  EXPECT_NEAR(t.localPosition().x, 0.75f, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
