#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The one way from a raw id back to a handle checks what it finds: a made-up or stale id, or an
// object of another type behind a real id, gives a handle that reads as none.
TEST(RefTest, AHandleFromARawIdIsCheckedForLifeAndType) {
  World world;
  GameObject& a = world.CreateGameObject("a");
  Tag& tag = a.AddComponent<Tag>();
  EXPECT_EQ(Ref<GameObject>::FromId(a.id()).get(), &a);
  EXPECT_EQ(Ref<Component>::FromId(tag.id()).get(), &tag);  // a base of the target's type
  EXPECT_EQ(Ref<Transform>::FromId(a.transform().id()).get(), &a.transform());

  struct Case {
    const char* what;
    ObjectId id;
  };
  const Case wrongType[] = {
      {"an object's id as a transform", a.id()},
      {"a tag's id as a transform", tag.id()},
  };
  for (const Case& c : wrongType) {
    const Ref<Transform> forged = Ref<Transform>::FromId(c.id);
    EXPECT_FALSE(forged) << c.what;
    EXPECT_EQ(forged.get(), nullptr) << c.what;
    EXPECT_EQ(forged.id(), ObjectId{}) << c.what;
  }
  EXPECT_FALSE(Ref<Tag>::FromId(a.transform().id()));
  EXPECT_FALSE(Ref<GameObject>::FromId(tag.id()));

  const ObjectId stale{a.id().index, a.id().generation + 1};
  const Case dead[] = {
      {"no id", ObjectId{}},
      {"a generation never given out", stale},
      {"an index never given out", ObjectId{1u << 30, 1}},
  };
  for (const Case& c : dead) EXPECT_FALSE(Ref<GameObject>::FromId(c.id)) << c.what;

  // A destroyed object's id stays dead when its slot goes to an object of another type.
  const ObjectId gone = a.id();
  world.DestroyImmediate(&a);
  for (int i = 0; i < 8; ++i) world.CreateGameObject("b").AddComponent<Tag>();
  EXPECT_FALSE(Ref<GameObject>::FromId(gone));
  EXPECT_FALSE(Ref<Tag>::FromId(gone));
}

// Physics delivers a frame's contacts in id order, so a world's ids must not depend on the worlds
// that lived before it in the process: freed slots are handed out lowest first, whatever order
// they were freed in.
TEST(RefTest, AWorldsIdsDoNotDependOnTheOrderEarlierObjectsWereDestroyed) {
  auto idsAfter = [](bool reverse) {
    std::vector<uint32_t> ids;
    {
      World earlier;
      std::vector<GameObject*> made;
      for (int i = 0; i < 6; ++i) made.push_back(&earlier.CreateGameObject("old"));
      if (reverse) std::reverse(made.begin(), made.end());
      for (GameObject* o : made) earlier.DestroyImmediate(o);
    }
    World world;
    for (int i = 0; i < 6; ++i) ids.push_back(world.CreateGameObject("new").id().index);
    return ids;
  };
  const std::vector<uint32_t> first = idsAfter(false);
  EXPECT_EQ(first, idsAfter(true));
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end())) << "created in order, numbered in order";
}
