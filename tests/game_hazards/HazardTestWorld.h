#pragma once
// A headless world with the real hazard and enemy templates, a road root at the origin and a
// fixed step of 1/64 s (exact in binary, so "n frames" is exactly n/64 seconds).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "content/templates/EnemyTemplates.h"
#include "content/templates/HazardTemplates.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace hazards_test {

inline constexpr float kStep = 1.0f / 64.0f;

class HazardWorld : public ::testing::Test {
 protected:
  HazardWorld() {
    world.time.fixedStep = kStep;
    // The rasterised art lives in the build tree; without it sprites fall back to plain quads.
    if (const char* built = std::getenv("CROWDRUN_BUILD_ASSETS"); built && std::filesystem::exists(built))
      world.resources.SetRoot(built);
    engine::Random::InitState(7);
    hazards = content::CreateHazardTemplates(world);
    road = &world.CreateGameObject("Road").transform();
  }

  engine::TweenManager& tweens() { return world.Service<engine::TweenManager>(); }

  /// A copy of `prefab` on the road at `position`, as placed straight into a scene.
  engine::GameObject& Place(engine::GameObject& prefab, engine::Vector3 position) {
    return world.Instantiate(prefab, position, prefab.transform().localRotation(), road);
  }

  /// Runs exactly `frames` frames.
  void Frames(int frames) { world.RunFrames(frames); }
  /// Runs until `seconds` have passed since the last call (whole frames; seconds must be n/64).
  void RunTo(float seconds) {
    const int target = static_cast<int>(std::lround(seconds / kStep));
    world.RunFrames(target - framesRun_);
    framesRun_ = target;
  }
  void ResetClock() { framesRun_ = 0; }

  engine::World world;
  content::HazardTemplates hazards;
  engine::Transform* road = nullptr;

 private:
  int framesRun_ = 0;
};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Degrees between two rotations.
inline float DegreesBetween(engine::Quaternion a, engine::Quaternion b) { return engine::Angle(a, b); }

}  // namespace hazards_test
