// Formation generators produce exact point sets, in order; the driver keeps its own units on them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/World.h"
#include "game/crowd/formations/ChibiBoxFormation.h"
#include "game/crowd/formations/ChibiFormation.h"
#include "game/crowd/formations/HexagonFormation.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kSin60 = 0.8660254f;

void ExpectPoints(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected, float eps = 1e-5f) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, eps) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, eps) << "point " << i;
    EXPECT_NEAR(actual[i].z, expected[i].z, eps) << "point " << i;
  }
}

class FormationTest : public ::testing::Test {
 protected:
  FormationTest() { world.time.fixedStep = 0.1f; }
  template <class T>
  T& Make() {
    return world.CreateGameObject("Formation").AddComponent<T>();
  }
  engine::World world;
};

TEST_F(FormationTest, HexagonLayersAndHowManyPointsEachCountGives) {
  struct Case {
    int units, layers, points;
  };
  // Only complete rings are laid out: 1, 7, 19, 37, 61 are the counts that come out whole.
  for (const Case& c : {Case{-3, 1, 0}, Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 2, 1}, Case{6, 2, 1}, Case{7, 2, 7},
                        Case{8, 3, 7}, Case{18, 3, 7}, Case{19, 3, 19}, Case{20, 4, 19}, Case{37, 4, 37},
                        Case{60, 5, 37}, Case{61, 5, 61}}) {
    SCOPED_TRACE(std::to_string(c.units) + " units");
    auto& hex = Make<game::HexagonFormation>();
    hex._unitCount = c.units;
    EXPECT_EQ(game::HexagonFormation::CalculateHexagonLayer(c.units), c.layers);
    EXPECT_EQ(hex.EvaluatePoints().size(), static_cast<size_t>(c.points));
  }
}

TEST_F(FormationTest, HexagonRingsStartPastTheLowerLeftCornerAndGoRoundAnticlockwise) {
  auto& hex = Make<game::HexagonFormation>();
  hex.Spread = 0;  // no noise offset at all
  hex._unitCount = 7;
  ExpectPoints(hex.EvaluatePoints(), {{0, 0, 0},
                                      {0.5f, 0, -kSin60},
                                      {1, 0, 0},
                                      {0.5f, 0, kSin60},
                                      {-0.5f, 0, kSin60},
                                      {-1, 0, 0},
                                      {-0.5f, 0, -kSin60}});

  // The third ring at spacing 2: 12 points a spacing apart, from one step past its lower-left
  // corner round to that corner, every one two steps (4 units) out along the corners.
  hex._unitCount = 19;
  hex._hexagonSpacing = 2;
  const std::vector<Vector3> points = hex.EvaluatePoints();
  ASSERT_EQ(points.size(), 19u);
  const std::vector<Vector3> ring(points.begin() + 7, points.end());
  ExpectPoints({ring.front(), ring[1], ring[2], ring.back()},
               {{0, 0, -4 * kSin60}, {2, 0, -4 * kSin60}, {3, 0, -2 * kSin60}, {-2, 0, -4 * kSin60}});
  for (size_t i = 1; i < ring.size(); ++i)
    EXPECT_NEAR(std::sqrt((ring[i] - ring[i - 1]).SqrMagnitude()), 2.0f, 1e-4f) << "step " << i;
  for (size_t i = 1; i < ring.size(); i += 2)
    EXPECT_NEAR(std::sqrt(ring[i].SqrMagnitude()), 4.0f, 1e-4f) << "corner " << i;
}

TEST_F(FormationTest, HexagonNoiseIsScaledBySpreadOnlyAndExtraUnitsQueueInARow) {
  auto& hex = Make<game::HexagonFormation>();
  hex._unitCount = 7;
  hex.Spread = 0;
  const std::vector<Vector3> plain = hex.EvaluatePoints();
  // With no noise scale every point is looked up at (0, 0) and gets the same offset.
  hex.Spread = 3;
  const float n = engine::Random::PerlinNoise(0, 0);
  std::vector<Vector3> shifted;
  for (Vector3 p : plain) shifted.push_back(p + Vector3{n, 0, n} * 3);
  ExpectPoints(hex.EvaluatePoints(), shifted);
  // With a noise scale, points differ by where they are, and the rings keep their spacing.
  hex._noise = 0.37f;
  const std::vector<Vector3> noisy = hex.EvaluatePoints();
  for (size_t i = 0; i < plain.size(); ++i) {
    const float expected = engine::Random::PerlinNoise(plain[i].x * 0.37f, plain[i].z * 0.37f) * 3;
    EXPECT_NEAR(noisy[i].x - plain[i].x, expected, 1e-5f);
    EXPECT_NEAR(noisy[i].z - plain[i].z, expected, 1e-5f);
    EXPECT_EQ(noisy[i].y, 0.0f);
  }

  // QueueExtraUnits: the complete layers for the count asked, then a row along +x.
  hex._noise = 0;
  const std::vector<Vector3> queued = hex.QueueExtraUnits(10, 7);
  ASSERT_EQ(queued.size(), 10u);
  ExpectPoints({queued[6], queued[7], queued[9]}, {{-0.5f, 0, -kSin60}, {0.5f, 0, -kSin60}, {2.5f, 0, -kSin60}});
  hex._unitCount = 0;
  ExpectPoints(hex.QueueExtraUnits(2, 0), {{1, 0, 0}, {2, 0, 0}});  // no layer to continue from: from the centre
}

TEST_F(FormationTest, GridPointsForSeveralCounts) {
  struct Case {
    int units, rows, columns;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{-2, 0, 0}, Case{1, 1, 1}, Case{2, 2, 1}, Case{5, 3, 2}, Case{10, 4, 3},
                        Case{16, 4, 4}, Case{17, 5, 4}, Case{49, 7, 7}}) {
    SCOPED_TRACE(std::to_string(c.units) + " units");
    const auto grid = game::ChibiBoxFormation::GridFor(c.units);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.columns, c.columns);
    auto& box = Make<game::ChibiBoxFormation>();
    box.SetUnitCount(c.units);
    EXPECT_EQ(box.EvaluatePoints().size(), static_cast<size_t>(std::max(c.units, 0)));
  }
}

TEST_F(FormationTest, GridOfTenComesOutColumnByColumnAroundItsMiddle) {
  auto& box = Make<game::ChibiBoxFormation>();
  box._unitCount = 10;
  const float n = engine::Random::PerlinNoise(0, 0);  // the offset every point gets without a noise scale
  // rows 4, columns 3, middle (1.5, 0, 2); column 0 has z 0..3, columns 1 and 2 have z 0..2.
  std::vector<Vector3> expected;
  for (Vector3 cell : {Vector3{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {2, 0, 0},
                       {2, 0, 1}, {2, 0, 2}})
    expected.push_back({cell.x - 1.5f + n, 0, cell.z - 2 + n});
  ExpectPoints(box.EvaluatePoints(), expected);

  // Hollow: the two inner cells (1, 1) and (1, 2) are left out.
  box._hollow = true;
  std::vector<Vector3> hollow = expected;
  hollow.erase(hollow.begin() + 5, hollow.begin() + 7);
  ExpectPoints(box.EvaluatePoints(), hollow);

  // Staggered rows 1 and 3, and Spread scaling everything, the noise offset included.
  box._hollow = false;
  box._nthOffset = 0.5f;
  box.Spread = 2;
  std::vector<Vector3> staggered;
  for (Vector3 p : expected) {
    const int row = static_cast<int>(std::lround(p.z - n + 2));
    staggered.push_back(Vector3{p.x + (row % 2 == 1 ? 0.5f : 0.0f), 0, p.z} * 2);
  }
  ExpectPoints(box.EvaluatePoints(), staggered);
}

TEST_F(FormationTest, TheDriverSpawnsTrimsAndWalksItsUnitsToThePoints) {
  GameObject& unit = world.CreateTemplate("FormationUnit");
  GameObject& holder = world.CreateGameObject("Formed");
  holder.transform().SetPosition({10, 0, 40});
  auto& box = holder.AddComponent<game::ChibiBoxFormation>();
  box.Spread = 1;
  box._noise = 0;
  auto& driver = holder.AddComponent<game::ChibiFormation>();
  driver._chibiPrefab = engine::Ref<GameObject>(unit);
  ASSERT_EQ(driver.Formation(), &box) << "the generator beside it, found when first needed";

  box._unitCount = 5;
  world.RunFrames(1);
  driver.SetFormation();
  ASSERT_EQ(driver.spawnedUnits().size(), 5u);
  const std::vector<Vector3> five = box.EvaluatePoints();
  for (size_t i = 0; i < 5; ++i) {
    const GameObject* u = driver.spawnedUnits()[i].get();
    EXPECT_EQ(&u->transform().parent()->gameObject(), &holder);
    const Vector3 at = u->transform().position();
    EXPECT_NEAR(at.x, 10 + five[i].x, 1e-4f);
    EXPECT_NEAR(at.z, 40 + five[i].z, 1e-4f);
  }

  // Three points now: the last two units go, the others walk at _unitSpeed towards their points.
  box._unitCount = 3;
  std::vector<engine::Ref<GameObject>> before = driver.spawnedUnits();
  const std::vector<Vector3> three = box.EvaluatePoints();
  std::vector<float> gap(3);
  auto distance = [&](size_t i) {
    return std::sqrt((before[i]->transform().position() - (Vector3{10, 0, 40} + three[i])).SqrMagnitude());
  };
  for (size_t i = 0; i < 3; ++i) gap[i] = distance(i);
  driver.SetFormation();
  ASSERT_EQ(driver.spawnedUnits().size(), 3u);
  world.RunFrames(1);  // the destroys land at the end of the frame
  EXPECT_FALSE(before[3]);
  EXPECT_FALSE(before[4]);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(distance(i), std::max(gap[i] - driver._unitSpeed * 0.1f, 0.0f), 1e-4f) << "unit " << i;
  }
  for (int frame = 0; frame < 50; ++frame) {
    world.RunFrames(1);
    driver.SetFormation();
  }
  for (size_t i = 0; i < 3; ++i) {
    const Vector3 at = before[i]->transform().position();
    EXPECT_EQ(at, Vector3(10, 0, 40) + three[i]) << "landed exactly, unit " << i;
  }
}

}  // namespace
