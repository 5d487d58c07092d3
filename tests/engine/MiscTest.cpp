/*
 * Checks that random streams repeat from a seed and keep to their bounds, that an action queued on
 * another thread runs inside a frame, and that a zero time scale stops just the scaled clock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/World.h"

using namespace engine;

TEST(RandomTest, SeededStreamsRepeatAndRangesHoldTheirBounds) {
  Random::InitState(42);
  const int a = Random::Range(0, 1000);
  const float b = Random::Range(-5.0f, 5.0f);
  // The draws must come in the same order as before, int and then float, to match.
  Random::InitState(42);
  EXPECT_EQ(Random::Range(0, 1000), a);
  EXPECT_EQ(Random::Range(-5.0f, 5.0f), b);
  RandomStream s(7);
  for (int i = 0; i < 2000; ++i) {
    const int v = s.Range(3, 1);  // reversed bounds swap: [1, 3)
    EXPECT_TRUE(v == 1 || v == 2);
    EXPECT_EQ(s.Range(4, 4), 4);
    const float f = s.Range(2.0f, -2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_EQ(Random::PerlinNoise(1.5f, 2.25f), Random::PerlinNoise(1.5f, 2.25f));
  EXPECT_GE(Random::PerlinNoise(0.3f, 0.7f), 0.0f);
  EXPECT_LE(Random::PerlinNoise(0.3f, 0.7f), 1.0f);
}

TEST(DispatcherTest, ActionsQueuedFromAnotherThreadRunOnTheNextFrame) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  int ranOnFrame = -1;
  std::thread t([&] { world.dispatcher.Enqueue([&] { ranOnFrame = world.time.frameCount; }); });
  // Joining first makes sure the action is queued, so the -1 below shows that queuing alone does
  // not run it.
  t.join();
  EXPECT_EQ(ranOnFrame, -1);
  world.RunFrames(1);
  EXPECT_EQ(ranOnFrame, 1);
}

TEST(TimeTest, TimeScaleZeroFreezesScaledTimeOnly) {
  World world;
  world.time.fixedStep = 0.5f;
  world.time.timeScale = 0;
  world.RunFrames(2);
  EXPECT_EQ(world.time.time, 0.0);
  EXPECT_EQ(world.time.unscaledTime, 1.0);
  EXPECT_EQ(world.time.frameCount, 2);
}
