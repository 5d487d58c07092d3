/*
 * Checks that transforms compose poses down the hierarchy and keep child order through
 * reparenting. Each test builds a few objects in its own World and compares results with
 * hand-worked numbers, using a tolerance for vectors and exact comparison for indices and
 * pointers. Most of the care goes into the two ways of reparenting and into sibling indices after
 * children leave from the front.
 */
#include <gtest/gtest.h>

#include "engine/World.h"

using namespace engine;

namespace {
// The tolerance applies to each component separately, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, WorldPoseComposesAndReparentingKeepsOrResetsIt) {
  World world;
  GameObject& p = world.CreateGameObject("p");
  p.transform().SetLocalPosition({10, 0, 0});
  p.transform().SetLocalEulerAngles({0, 90, 0});
  p.transform().SetLocalScale({2, 2, 2});
  GameObject& c = world.CreateGameObject("c", p.transform());
  c.transform().SetLocalPosition({0, 0, 1});
  // +z turned 90° about y is +x; scaled by 2.
  ExpectNear(c.transform().position(), {12, 0, 0});
  ExpectNear(c.transform().lossyScale(), {2, 2, 2});

  GameObject& q = world.CreateGameObject("q");
  q.transform().SetLocalPosition({0, 5, 0});
  // True keeps the world pose, so the local one is recomputed: (12, 0, 0) seen from q at (0, 5, 0)
  // is (12, -5, 0).
  c.transform().SetParent(&q.transform(), true);
  ExpectNear(c.transform().position(), {12, 0, 0});
  ExpectNear(c.transform().lossyScale(), {2, 2, 2});
  ExpectNear(c.transform().localPosition(), {12, -5, 0});

  // False keeps the local numbers as they are and lets the world pose change with the new parent.
  c.transform().SetParent(&p.transform(), false);
  ExpectNear(c.transform().localPosition(), {12, -5, 0});
  EXPECT_EQ(c.transform().GetSiblingIndex(), 0);
  EXPECT_EQ(q.transform().childCount(), 0);
}

TEST(TransformTest, TranslateMovesAlongLocalAxesAndChildrenFollow) {
  World world;
  GameObject& road = world.CreateGameObject("road");
  road.transform().SetLocalEulerAngles({0, 180, 0});
  GameObject& gate = world.CreateGameObject("gate", road.transform());
  gate.transform().SetLocalPosition({0, 0, 20});
  // Without a space argument the move follows the road's own axes. The gate's local z of 20 also
  // points to world -z, so it ends at -2 - 20 = -22.
  road.transform().Translate({0, 0, 2});  // local forward is world -z
  ExpectNear(road.transform().position(), {0, 0, -2});
  ExpectNear(gate.transform().position(), {0, 0, -22});
  road.transform().Translate({0, 0, 2}, Space::World);
  ExpectNear(gate.transform().position(), {0, 0, -20});
}

TEST(TransformTest, EulerRoundTripsAndChildLookups) {
  // The last single-axis case is written as 300 and not -60 because components are compared as
  // plain numbers, so the conversion back has to yield the positive form.
  const Vector3 angles[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 300}, {10, 20, 30}};
  for (Vector3 a : angles) ExpectNear(Quaternion::Euler(a).EulerAngles(), a, 1e-2f);

  World world;
  GameObject& p = world.CreateGameObject("p");
  for (const char* n : {"a", "EnemyZone", "b"}) world.CreateGameObject(n, p.transform());
  ASSERT_NE(p.transform().Find("EnemyZone"), nullptr);
  EXPECT_EQ(p.transform().Find("EnemyZone")->GetSiblingIndex(), 1);
  EXPECT_EQ(p.transform().Find("missing"), nullptr);
  // Moving the last child to the front shifts the others back by one, giving b, a, EnemyZone.
  p.transform().GetChild(2)->SetSiblingIndex(0);
  EXPECT_EQ(p.transform().GetChild(0)->gameObject().name, "b");
}

// A pool's holder hands out its oldest child and takes returns at the back, for ever: the gaps
// this leaves are closed on the way, and order and sibling indices stay right throughout.
TEST(TransformTest, ChildrenLeavingInArrivalOrderKeepTheirOrder) {
  World world;
  Transform& holder = world.CreateGameObject("holder").transform();
  Transform& road = world.CreateGameObject("road").transform();
  // Serves as the model of the holder's child list: whatever leaves is erased from the front and
  // whatever returns is pushed at the back, so at the end both must hold the same pointers in the
  // same order.
  std::vector<Transform*> queue;
  for (int i = 0; i < 5; ++i) queue.push_back(&world.CreateGameObject(std::to_string(i), holder).transform());
  for (int round = 0; round < 300; ++round) {
    Transform* out = queue.front();
    queue.erase(queue.begin());
    out->SetParent(&road);
    if (round % 3 != 2) {  // two in three come straight back; the rest wait on the road a while
      out->SetParent(&holder);
      queue.push_back(out);
    } else {
      Transform* back = road.GetChild(0);
      back->SetParent(&holder);
      queue.push_back(back);
    }
    // Asserted in each round so that a lost or doubled child stops the test at the round where it
    // happens.
    ASSERT_EQ(holder.childCount(), static_cast<int>(queue.size()));
  }
  ASSERT_EQ(holder.children(), queue);
  for (int i = 0; i < static_cast<int>(queue.size()); ++i) {
    EXPECT_EQ(queue[static_cast<size_t>(i)]->GetSiblingIndex(), i);
    EXPECT_EQ(holder.GetChild(i), queue[static_cast<size_t>(i)]);
  }
}
