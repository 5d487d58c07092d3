/*
 * Plays one small scene headless for 120 frames and compares hashes of the world it leaves.
 * RunOnce builds a fresh world on each call, so the seed and the script are the only inputs that
 * differ, and Follower turns both into transform positions.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessRunner.h"

using namespace engine;

namespace {

// Follows the pointer sideways and scatters children at random: enough to show a run's state
// depends on both the seed and the script.
struct Follower : Behaviour<Follower> {
  void Update() override {
    const Input& in = world().input;
    if (in.GetMouseButton()) {
      Vector3 p = transform().localPosition();
      // Maps the pointer from the screen's width to -4..4: on a screen 1000 wide, x = 750 gives
      // (0.75 - 0.5) * 8 = 2.
      p.x = (in.mousePosition().x / in.screenSize.x - 0.5f) * 8.0f;
      transform().SetLocalPosition(p);
    }
    if (world().time.frameCount % 10 == 0) {
      GameObject& c = world().CreateGameObject("bit", transform());
      c.transform().SetLocalPosition({Random::Range(-1.0f, 1.0f), 0, Random::Range(0.0f, 5.0f)});
    }
  }
};

uint64_t RunOnce(uint64_t seed, const InputScript* script) {
  World world;
  world.RegisterScene("Demo", [](World& w, Scene&) { w.CreateGameObject("crowd").AddComponent<Follower>(); });
  headless::RunOptions options;
  options.startScene = "Demo";
  options.frames = 120;
  options.seed = seed;
  options.script = script;
  headless::Run(world, options);
  return headless::StateHash(world);
}

}  // namespace

TEST(HeadlessRunnerTest, SameSeedAndScriptGiveTheSameStateAndEitherChangesIt) {
  InputScript drag;
  drag.Drag(5, {100, 500}, {900, 500}, 30);
  const uint64_t a = RunOnce(7, &drag);
  EXPECT_EQ(a, RunOnce(7, &drag));
  EXPECT_NE(a, RunOnce(8, &drag));
  EXPECT_NE(a, RunOnce(7, nullptr));
}
