#include <gtest/gtest.h>

#include "engine/World.h"

using namespace engine;

namespace {
struct Tag : Behaviour<Tag> {
  int value = 0;
};
}  // namespace

TEST(RefTest, ReadsAsNoneAfterDestroyEvenWhenTheSlotIsReused) {
  World world;
  GameObject& a = world.CreateGameObject("a");
  Ref<GameObject> ra(&a);
  Ref<Tag> rt(&a.AddComponent<Tag>());
  const ObjectId old = ra.id();
  world.DestroyImmediate(&a);
  EXPECT_FALSE(ra);
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_FALSE(rt);
  // New objects take freed slots; the old handles must not see them.
  bool reused = false;
  for (int i = 0; i < 8 && !reused; ++i) {
    GameObject& b = world.CreateGameObject("b");
    reused = b.id().index == old.index || b.transform().id().index == old.index;
    EXPECT_FALSE(ra);
  }
  EXPECT_TRUE(reused);
}

TEST(RefTest, DeferredDestroyKeepsTheRefUntilTheFrameEnds) {
  World world;
  GameObject& a = world.CreateGameObject("a");
  Ref<GameObject> ra(&a);
  world.Destroy(&a);
  EXPECT_TRUE(ra);
  world.RunFrames(1);
  EXPECT_FALSE(ra);
}

TEST(RefTest, DestroyingAComponentLeavesItsObject) {
  World world;
  GameObject& a = world.CreateGameObject("a");
  Tag& t = a.AddComponent<Tag>();
  Ref<Tag> rt(&t);
  world.Destroy(&t);
  EXPECT_EQ(a.GetComponent<Tag>(), &t);
  world.RunFrames(1);
  EXPECT_FALSE(rt);
  EXPECT_EQ(a.GetComponent<Tag>(), nullptr);
  EXPECT_EQ(a.components().size(), 1u);  // the transform
}
