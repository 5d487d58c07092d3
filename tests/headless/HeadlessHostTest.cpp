// The headless host drives an app's tick the way a windowed host does, without a window: back to
// back, for as many frames as asked, with the scripted pointer as its events.
#include <gtest/gtest.h>

#include <vector>

#include "engine/World.h"
#include "headless/HeadlessHost.h"

using namespace engine;

TEST(HeadlessHostTest, RunsTheTickUntilItsFrameCountOrUntilTheTickStops) {
  struct Case {
    int frames;     // the host's limit (0: none)
    int stopAfter;  // the tick returns false on this call (0: never)
    int expected;
  };
  const Case cases[] = {{5, 0, 5}, {5, 3, 3}, {0, 7, 7}, {1, 0, 1}};
  for (const Case& c : cases) {
    headless::HeadlessHost host({.screenSize = {100, 200}, .step = 0.5f, .frames = c.frames});
    int calls = 0;
    std::vector<double> clock;
    host.Run([&] {
      clock.push_back(host.Now());
      return ++calls != c.stopAfter;
    });
    EXPECT_EQ(calls, c.expected) << c.frames << "/" << c.stopAfter;
    EXPECT_EQ(host.framesRun(), c.expected);
    // The simulated clock moves one step per frame, so the app's frame time is the step.
    for (size_t i = 0; i < clock.size(); ++i) EXPECT_DOUBLE_EQ(clock[i], 0.5 * static_cast<double>(i));
  }
}

TEST(HeadlessHostTest, AnAppTickSeesTheScreenAndTheScriptedPointer) {
  World world;
  InputScript script;
  script.Press(2, {10, 20});
  script.Release(3, {10, 20});
  headless::HeadlessHost host({.screenSize = {300, 600}, .frames = 4, .script = &script});
  ASSERT_TRUE(host.Open({}));
  host.Attach(world);
  EXPECT_EQ(world.input.screenSize.x, 300.0f);
  EXPECT_EQ(world.input.safeArea.height, 600.0f);
  EXPECT_EQ(host.drawableSize().y, 600.0f);

  std::vector<bool> held;
  host.Run([&] {
    if (!host.PollEvents(world)) return false;
    world.Frame(1.0f / 60.0f);
    held.push_back(world.input.GetMouseButton());
    return true;
  });
  EXPECT_EQ(held, (std::vector<bool>{false, true, false, false}));
}
