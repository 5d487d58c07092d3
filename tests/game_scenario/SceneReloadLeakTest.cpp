// The Game scene loaded again and again, as every run's end does: nothing it makes may outlive
// it. Templates belong to the world, not to a scene, so a scene builder that made one per load
// left it behind each time: a long session grew by some eighty objects a run.
#include <gtest/gtest.h>

#include <vector>

#include "GameWorld.h"

using scenario::GameWorld;

TEST(SceneReload, TwentyReloadsOfTheGameSceneLeaveTheLiveObjectCountAsItWas) {
  GameWorld g;
  g.Boot(3, 5);
  std::vector<size_t> live;
  for (int reload = 0; reload < 20; ++reload) {
    g.game().ReStart();
    g.Frames(1);  // the reload happens at the end of this frame
    ASSERT_TRUE(g.WaitForStage()) << "reload " << reload;
    live.push_back(engine::detail::LiveObjectCount());
  }
  // The first reloads may still fill what a first run fills once (the pools' stock).
  for (size_t i = 3; i < live.size(); ++i) EXPECT_EQ(live[i], live[2]) << "after reload " << i;
}
