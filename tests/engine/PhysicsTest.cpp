/*
 * Places colliders in a World, steps frames and compares the trigger events that the two sides
 * received. The Sphere and Box helpers put a Counter on each object they make, and it keeps the
 * names of the other party, so a test can tell who met whom and how often. Contacts are found
 * while a frame runs, so moving a transform shows no effect before the next RunFrames. Several
 * tests rely on motion between frames being swept, and ResetSweep places an object without that
 * sweep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

struct Counter : Behaviour<Counter> {
  std::vector<std::string> enters, exits;
  // Switches the other collider off from inside the callback, so that later contacts of the same
  // pass run into a disabled collider.
  bool disableOtherOnEnter = false;
  bool deactivateSelfOnEnter = false;
  void OnTriggerEnter(Collider& other) override {
    // Keeps the name and not the collider, so the list can still be read after the other object is
    // gone.
    enters.push_back(other.gameObject().name);
    if (disableOtherOnEnter) other.SetEnabled(false);
    if (deactivateSelfOnEnter) gameObject().SetActive(false);
  }
  void OnTriggerExit(Collider& other) override { exits.push_back(other.gameObject().name); }
};

GameObject& Sphere(World& w, const char* name, Vector3 at, float r, int layer) {
  GameObject& o = w.CreateGameObject(name);
  o.layer = layer;
  o.transform().SetPosition(at);
  o.AddComponent<SphereCollider>().radius = r;
  o.AddComponent<Counter>();
  return o;
}

// size is the full edge length: a z size of 0.2 reaches 0.1 to either side of the centre. The
// default layer 0 still meets units, as the fixture turns off just the unit layer against itself.
GameObject& Box(World& w, const char* name, Vector3 at, Vector3 size, int layer = 0) {
  GameObject& o = w.CreateGameObject(name);
  o.layer = layer;
  o.transform().SetPosition(at);
  o.AddComponent<BoxCollider>().size = size;
  o.AddComponent<Counter>();
  return o;
}

// Units go on layer 3, which ignores itself, as the game's crowd layer does.
constexpr int kUnitLayer = 3;

struct PhysicsTest : ::testing::Test {
  World world;
  void SetUp() override {
    world.time.fixedStep = 1.0f / 60.0f;
    world.physics.IgnoreLayerCollision(kUnitLayer, kUnitLayer);
  }
};

}  // namespace

TEST_F(PhysicsTest, EnterGoesToBothSidesOnceAndExitWhenApart) {
  GameObject& unit = Sphere(world, "unit", {0, 0, 0}, 0.3f, 3);
  // The near face lies at z 0.35 - 0.1 = 0.25 and the sphere reaches 0.3, so the two overlap from
  // the start.
  GameObject& hazard = Box(world, "hazard", {0, 0, 0.35f}, {1, 1, 0.2f});
  // The overlap lasts three frames but must give one enter per side, not three.
  world.RunFrames(3);
  EXPECT_EQ(unit.GetComponent<Counter>()->enters, (std::vector<std::string>{"hazard"}));
  EXPECT_EQ(hazard.GetComponent<Counter>()->enters, (std::vector<std::string>{"unit"}));
  unit.transform().SetPosition({5, 0, 0});
  world.RunFrames(1);
  EXPECT_EQ(unit.GetComponent<Counter>()->exits, (std::vector<std::string>{"hazard"}));
}

// The engine brings no rule of its own: a fresh world's layers all meet, its own layer included.
TEST(PhysicsLayers, ANewWorldLetsEveryLayerMeetEveryLayer) {
  World world;
  for (int a = 0; a < PhysicsWorld::kLayerCount; ++a)
    for (int b = 0; b < PhysicsWorld::kLayerCount; ++b)
      EXPECT_FALSE(world.physics.GetIgnoreLayerCollision(a, b)) << a << "," << b;
  GameObject& a = Sphere(world, "a", {0, 0, 0}, 0.5f, kUnitLayer);
  // The centres are 0.2 apart and the radii add up to 1. The pair is reported here because this
  // test does not use the fixture, which would make the layer ignore itself.
  Sphere(world, "b", {0.2f, 0, 0}, 0.5f, kUnitLayer);
  world.RunFrames(1);
  EXPECT_EQ(a.GetComponent<Counter>()->enters, (std::vector<std::string>{"b"}));
}

TEST_F(PhysicsTest, LayerThreeIgnoresItselfAndTheMatrixIsSymmetric) {
  GameObject& a = Sphere(world, "a", {0, 0, 0}, 0.5f, 3);
  Sphere(world, "b", {0.2f, 0, 0}, 0.5f, 3);
  // Overlaps both a and b, so its count shows whether layers 3 and 5 meet.
  GameObject& c = Sphere(world, "c", {0.1f, 0, 0}, 0.5f, 5);
  world.physics.IgnoreLayerCollision(5, 3);
  world.RunFrames(1);
  EXPECT_TRUE(a.GetComponent<Counter>()->enters.empty());
  EXPECT_TRUE(c.GetComponent<Counter>()->enters.empty());
  EXPECT_TRUE(world.physics.GetIgnoreLayerCollision(3, 5));
  // The rule was set as (5, 3) and is lifted as (3, 5). Nothing has moved, yet c now gets two
  // enters, one each for a and b.
  world.physics.IgnoreLayerCollision(3, 5, false);
  world.RunFrames(1);
  EXPECT_EQ(c.GetComponent<Counter>()->enters.size(), 2u);
}

TEST_F(PhysicsTest, ContactsForCollidersDisabledEarlierInTheSamePassAreNotDelivered) {
  // Two units touch one coin in the same frame: the first disables the coin, the second must not be paid.
  GameObject& coin = Box(world, "coin", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  GameObject& u1 = Sphere(world, "u1", {0.1f, 0, 0}, 0.3f, 3);
  GameObject& u2 = Sphere(world, "u2", {-0.1f, 0, 0}, 0.3f, 3);
  // Both units disable the coin, so the outcome does not depend on which of them is served first.
  u1.GetComponent<Counter>()->disableOtherOnEnter = true;
  u2.GetComponent<Counter>()->disableOtherOnEnter = true;
  world.RunFrames(1);
  const size_t paid = u1.GetComponent<Counter>()->enters.size() + u2.GetComponent<Counter>()->enters.size();
  EXPECT_EQ(paid, 1u);
  // At most one, not exactly one: the test leaves open whether the coin still hears of the contact
  // that disabled it.
  EXPECT_LE(coin.GetComponent<Counter>()->enters.size(), 1u);
}

TEST_F(PhysicsTest, FastMoverDoesNotTunnelThroughAThinHazard) {
  // 0.25 units per frame (15 u/s at 60 fps) against a 0.05-thick wall; the unit is 0.1 across.
  GameObject& unit = Sphere(world, "unit", {0, 0, -1}, 0.05f, 3);
  GameObject& wall = Box(world, "wall", {0, 0, 0.02f}, {2, 2, 0.05f});
  // Ten steps of 0.25 take the unit from z -1 to 1.5, well past the wall, and the whole crossing
  // must count as one enter.
  for (int i = 0; i < 10; ++i) {
    unit.transform().Translate({0, 0, 0.25f}, Space::World);
    world.RunFrames(1);
  }
  EXPECT_EQ(wall.GetComponent<Counter>()->enters.size(), 1u);
}

TEST_F(PhysicsTest, RotatedBoxesUseTheirOrientation) {
  GameObject& blade = Box(world, "blade", {0, 0, 0}, {4, 0.2f, 0.2f});
  // The blade now reaches 2 along z but just 0.1 along x. The unit at x 1.5 is clear of it and the
  // one at z 1.5 is inside; ignoring the rotation would swap the two results.
  blade.transform().SetEulerAngles({0, 90, 0});  // now long along z
  GameObject& nearX = Sphere(world, "nearX", {1.5f, 0, 0}, 0.2f, 3);
  GameObject& nearZ = Sphere(world, "nearZ", {0, 0, 1.5f}, 0.2f, 3);
  world.RunFrames(1);
  EXPECT_TRUE(nearX.GetComponent<Counter>()->enters.empty());
  EXPECT_EQ(nearZ.GetComponent<Counter>()->enters.size(), 1u);
}

TEST_F(PhysicsTest, DestroyDuringATriggerCallbackKeepsTheChildCountedUntilTheFrameEnds) {
  struct Destroyer : Behaviour<Destroyer> {
    int childrenSeen = -1;
    void OnTriggerEnter(Collider& other) override {
      // The group is fetched before Destroy, and its count still includes the object just
      // destroyed.
      Transform* group = other.transform().parent();
      world().Destroy(&other.gameObject());
      childrenSeen = group->childCount();
    }
  };
  GameObject& group = world.CreateGameObject("enemies");
  for (int i = 0; i < 3; ++i) {
    GameObject& e = world.CreateGameObject("enemy", group.transform());
    // Ten units apart, so the sphere at the origin touches the first enemy alone and two remain
    // afterwards.
    e.transform().SetLocalPosition({static_cast<float>(i) * 10.0f, 0, 0});
    e.AddComponent<BoxCollider>();
  }
  GameObject& unit = Sphere(world, "unit", {0, 0, 0}, 0.3f, 3);
  Destroyer& d = unit.AddComponent<Destroyer>();
  world.RunFrames(1);
  EXPECT_EQ(d.childrenSeen, 3);
  EXPECT_EQ(group.transform().childCount(), 2);
}

TEST_F(PhysicsTest, ManyUnitsAgainstRoadObjectsFindEveryContact) {
  // A grid of units against a few boxes, checked against brute force.
  std::vector<GameObject*> units;
  // 1600 units with x from -4 to 3.8 and z from 0 to 19.5. Neighbours along x just touch, but
  // their layer ignores itself, so the counts hold box contacts alone.
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) units.push_back(&Sphere(world, "u", {i * 0.2f - 4, 0, j * 0.5f}, 0.1f, 3));
  Box(world, "b1", {0, 0, 5}, {8, 1, 0.3f});
  Box(world, "b2", {-2, 0, 12}, {1, 1, 1});
  Box(world, "long", {0, -0.2f, 10}, {8, 0.5f, 40});  // spans many cells
  world.RunFrames(1);
  int expected = 0, got = 0;
  for (GameObject* u : units) {
    const Vector3 p = u->transform().position();
    // Each limit is half the box plus the unit's radius: 0.15 + 0.1 along z, 4 + 0.1 along x.
    // Testing the axes separately is exact only because no grid point lies off a box corner, so
    // keep that in mind when changing the grid.
    expected += (std::abs(p.z - 5) <= 0.25f && std::abs(p.x) <= 4.1f);
    expected += (std::abs(p.x + 2) <= 0.6f && std::abs(p.z - 12) <= 0.6f);
    expected += 1;  // the long slab touches every unit
    got += static_cast<int>(u->GetComponent<Counter>()->enters.size());
  }
  EXPECT_EQ(got, expected);
}

TEST_F(PhysicsTest, APlacedUnitFiresNothingAlongTheJumpButAMovedOneSweeps) {
  // A gate across the road between z 10 and 10.2; units jump from z 0 to z 20 in one step.
  GameObject& gate = Box(world, "gate", {0, 0, 10}, {8, 2, 0.2f});
  GameObject& placed = Sphere(world, "placed", {-1, 0, 0}, 0.25f, 3);
  GameObject& moved = Sphere(world, "moved", {1, 0, 0}, 0.25f, 3);
  // Gives both units a first step at z 0, so that the jump below has a position to start from.
  world.RunFrames(1);
  placed.transform().SetPosition({-1, 0, 20});
  // Without this, placed would be swept from z 0 to 20 like moved and would meet the gate on the
  // way.
  world.physics.ResetSweep(placed.transform());
  moved.transform().SetPosition({1, 0, 20});
  world.RunFrames(1);
  EXPECT_TRUE(placed.GetComponent<Counter>()->enters.empty());
  EXPECT_EQ(gate.GetComponent<Counter>()->enters, (std::vector<std::string>{"moved"}));
}

TEST_F(PhysicsTest, ResetSweepCoversChildrenAndOnlyTheNextStep) {
  GameObject& spine = Box(world, "spine", {0, 0, 10}, {8, 1, 0.1f});
  GameObject& crowd = world.CreateGameObject("crowd");
  GameObject& unit = Sphere(world, "unit", {0, 0, 0}, 0.25f, 3);
  unit.transform().SetParent(&crowd.transform());
  world.RunFrames(1);
  crowd.transform().SetPosition({0, 0, 9.5f});
  // Called on the parent, though the collider sits on its child. At z 9.5 the unit reaches 9.75,
  // short of the spine's near face at 9.95.
  world.physics.ResetSweep(crowd.transform());
  world.RunFrames(1);
  EXPECT_TRUE(spine.GetComponent<Counter>()->enters.empty());
  // Real motion afterwards sweeps again: a whole unit through a 0.1-thick spine in one step is caught.
  crowd.transform().SetPosition({0, 0, 10.5f});
  // The unit now spans z 10.25 to 10.75, beyond the far face at 10.05. It overlaps at neither end,
  // so just the sweep from 9.5 can find the contact, and the earlier reset must have worn off.
  world.RunFrames(1);
  EXPECT_EQ(spine.GetComponent<Counter>()->enters, (std::vector<std::string>{"unit"}));
}
