#pragma once
// A world at 60 frames per second for tween tests, with a few helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace engine::testing {

inline constexpr float kStep = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { world.time.fixedStep = kStep; }

  TweenManager& tweens() { return world.Service<TweenManager>(); }
  Transform& Spawn(const char* name = "object") { return world.CreateGameObject(name).transform(); }
  /// Runs whole frames covering `seconds` (rounded to the nearest frame).
  void Run(float seconds) { world.RunFrames(static_cast<int>(std::lround(seconds / kStep))); }

  World world;
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Angle between two rotations in degrees.
inline float AngleBetween(Quaternion a, Quaternion b) { return Angle(a, b); }

}  // namespace engine::testing
