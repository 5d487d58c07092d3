// The stage builder: the crowd's start and the camera for the level's length, the first gate
// choice kept clear of the crowd, the road stretched over the stage, the side-cluster chance from
// the success history, and where every kind of request lands on the road.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "StageBuilderWorld.h"
#include "beattrack/BeatTrackLayout.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "game/stage/AdaptiveHazardDifficulty.h"
#include "game/stage/CoinManager.h"
#include "game/stage/GateManager.h"
#include "game/stage/Obstacle.h"
#include "game/stage/obstacles/CactusWithJumpPad.h"

using namespace engine;
using beattrack::BeatLane;
using beattrack::BeatSpawnKind;
using beattrack::BeatSpawnRequest;
using beattrack::ObstacleBeatPrefab;
using stagetest::OneLevel;
using stagetest::StageWorld;

namespace {

// A fragment of a beats array without its brackets, for OneLevel or a hand-written level to wrap.
// In a 60 second level the gate choice at 30 falls exactly halfway. The finish beat makes no spawn
// request, so tests using this text expect exactly one.
const std::string kOneChoiceMidway = R"({"time":30,"type":"choice_pair"},{"time":59,"type":"finish"})";

}  // namespace

// ---- The crowd's start, the camera and the road ----

TEST(BeatTrackManagerStart, ASixtySecondLevelMovesCrowdCameraAndLayoutBackAndStretchesTheRoad) {
  StageWorld s;
  s.levels = OneLevel(60, kOneChoiceMidway);
  // The capture has to exist before Boot, because the road and start messages are logged while the
  // stage is being built.
  LogCapture log;
  s.Boot();
  s.world->RunFrames(1);
  // required = max(8 × 60, estimate) = 480; start = min(400 − 480 − 12, 0 − 12) = −92.
  EXPECT_FLOAT_EQ(s.crowd->position().z, -92.0f);
  EXPECT_FLOAT_EQ(s.builder->layoutStartZ, -92.0f);
  // Camera position, finish view and initial position must all take the crowd's shift of -92. If
  // one were left behind, the view would jump when the camera next went to that point.
  EXPECT_FLOAT_EQ(s.camera->position().z, -13.0f - 92.0f);
  EXPECT_FLOAT_EQ(s.cameraController().FinishView.z, -9.0f - 92.0f);
  EXPECT_FLOAT_EQ(s.cameraController().InitPos.z, -13.0f - 92.0f);
  // The only gate is far ahead of the start: the crowd is not pulled.
  EXPECT_FALSE(log.Contains("Chibi start pulled"));
  // The layout runs from the new start to the finish.
  ASSERT_EQ(s.builder->lastRequests().size(), 1u);
  // The layout is 400 + 92 = 492 long and the gate's time is half of the duration, so 246 past the
  // start, less 4: z = 150.
  EXPECT_NEAR(s.builder->lastRequests()[0].z, -92.0f + 492.0f * 0.5f - 4.0f, 1e-3f);
  // Road: from 20 behind the start to 20 beyond the finish, tiling at least 0.1 per unit.
  const BezierPath& path = s.path().bezierPath;
  EXPECT_FLOAT_EQ(path.GetPoint(0).z, -112.0f);
  EXPECT_FLOAT_EQ(path.GetPoint(3).z, 420.0f);
  // The inner control points stand at the thirds of the 532 long road, about 65.3 and 242.7.
  // Evenly spaced control points make the cubic advance in z at a constant rate, so the road is
  // not bunched up at either end.
  EXPECT_NEAR(path.GetPoint(1).z, -112.0f + 532.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(path.GetPoint(2).z, -112.0f + 2.0f * 532.0f / 3.0f, 1e-3f);
  // 532 units at 0.1 per unit give 53.2 repeats, so the texture is not smeared over the longer
  // road.
  EXPECT_NEAR(s.road->gameObject().GetComponent<RoadMeshCreator>()->textureTiling, 53.2f, 1e-3f);
  EXPECT_TRUE(log.Has(LogLevel::Info, "BeatTrackManager: Road z range -112..420"));
}

// The start is finish − speed × duration − 12, capped at −12 from above and held at −330 from
// below. The second case also shows which speed wins: the database's 8 gives 400 and a start of
// −12, where the builder's own 10 would have given −112. Zero and negative database speeds both
// fall back to the builder's.
TEST(BeatTrackManagerStart, TheStartNeverGoesBelowItsMinimumAndTheSpeedFallsBackWhenTheDatabaseHasNone) {
  struct Case {
    float duration, baseSpeed, levelRunSpeed, expectedStart;
  };
  const Case cases[] = {
      {100, 8, 8, -330},   // 400 − 800 − 12 = −412, held at −330
      {50, 8, 10, -12},    // 400 and the extra distance: the crowd only steps back by 12
      {50, 0, 10, -112},   // no usable database speed: 10 × 50 = 500
      {50, -3, 10, -112},
  };
  for (const Case& c : cases) {
    StageWorld s;
    s.levels = OneLevel(c.duration, kOneChoiceMidway, c.baseSpeed);
    // The hook must be in place before Boot, since the start has already been worked out by the
    // time the test can reach the builder.
    s.configure = [&](game::BeatTrackManager& b) { b.levelRunSpeed = c.levelRunSpeed; };
    s.Boot();
    s.world->RunFrames(1);
    EXPECT_FLOAT_EQ(s.crowd->position().z, c.expectedStart) << "duration " << c.duration << " speed " << c.baseSpeed;
    EXPECT_FLOAT_EQ(s.builder->layoutStartZ, c.expectedStart);
  }
}

// The pull puts the crowd at gate z − minimum distance: 5 − 12 = −7. With 400 that would be −395,
// so the same floor of −330 applies here too. With 2.5 the 5 units already there suffice, and a
// null line means that no pull may be logged.
TEST(BeatTrackManagerStart, AFirstGateTooCloseToTheCrowdPullsTheStartBackWithoutMovingTheLayout) {
  struct Case {
    float minDistance, expectedStart;
    const char* line;
  };
  const Case cases[] = {
      {12, -7, "BeatTrackManager: Chibi start pulled to keep first choice distance 12."},
      {400, -330, "BeatTrackManager: Chibi start pulled to keep first choice distance 400."},
      {2.5f, 0, nullptr},  // 5 ahead is far enough
  };
  for (const Case& c : cases) {
    StageWorld s;
    // 400 × 2.25 / 100 − 4 = 5: the gate choice stands 5 in front of the crowd.
    s.levels = OneLevel(100, R"({"time":2.25,"type":"choice_pair"},{"time":99,"type":"finish"})");
    s.configure = [&](game::BeatTrackManager& b) {
      // Matching the duration would ask for 8 × 100 = 800 units and send crowd and layout back to
      // −330 together, leaving the gate far ahead. Turned off, the layout starts at 0 and the
      // distance rule is the one thing that can move the crowd.
      b.matchStageDurationToChibiStart = false;
      b.firstChoiceMinDistance = c.minDistance;
    };
    LogCapture log;
    s.Boot();
    s.world->RunFrames(1);
    ASSERT_EQ(s.builder->lastRequests().size(), 1u);
    EXPECT_NEAR(s.builder->lastRequests()[0].z, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s.crowd->position().z, c.expectedStart);
    // The camera must go back with a pulled crowd just as it does for a long level, or the crowd
    // would start out of its usual place in the picture.
    EXPECT_FLOAT_EQ(s.camera->position().z, -13.0f + c.expectedStart);
    // Rebuilding from the pulled start would move the gate as well, and the distance just gained
    // would change again. The gate's place is therefore settled first and the crowd is fitted to
    // it.
    EXPECT_FLOAT_EQ(s.builder->layoutStartZ, 0.0f) << "the layout is not rebuilt";
    if (c.line) {
      EXPECT_TRUE(log.Has(LogLevel::Info, c.line));
    } else {
      EXPECT_FALSE(log.Contains("Chibi start pulled"));
    }
  }
}

// With nobody to move back, the 480 units this level asks for are not made up: the layout keeps
// its start at 0 and squeezes the same 60 seconds into 400 units, with the gate at 200 − 4 = 196.
TEST(BeatTrackManagerStart, WithoutCrowdOrCameraTheStartStaysAndTheLayoutStillRuns) {
  StageWorld s;
  s.levels = OneLevel(60, kOneChoiceMidway);
  s.withCrowd = false;
  s.withCamera = false;
  s.Boot();
  s.world->RunFrames(1);
  EXPECT_FLOAT_EQ(s.builder->layoutStartZ, 0.0f);
  ASSERT_EQ(s.builder->lastRequests().size(), 1u);
  EXPECT_NEAR(s.builder->lastRequests()[0].z, 400.0f * 0.5f - 4.0f, 1e-3f);
}

// Three ways to have no level: no file, a readable file with an empty list, and text that does not
// parse. None may stop the boot, and each must leave its own message.
TEST(BeatTrackManagerStart, AMissingOrEmptyDatabaseBuildsNothingAndSaysWhy) {
  {
    StageWorld s;
    s.noDatabase = true;
    LogCapture log;
    s.Boot();
    s.world->RunFrames(1);
    EXPECT_TRUE(log.Has(LogLevel::Error, "BeatTrackManager: Missing Resources/LevelDesign/tempo_beats.json"));
    EXPECT_FLOAT_EQ(s.crowd->position().z, 0.0f) << "the crowd still stands at its start";
    EXPECT_FLOAT_EQ(s.path().bezierPath.GetPoint(0).z, -10.0f) << "the road is not changed";
  }
  {
    StageWorld s;
    s.levels = R"({"levels":[]})";
    // A stage other than the first shows that the message carries the stage asked for and not a
    // fixed number.
    s.stage = 7;
    LogCapture log;
    s.Boot();
    s.world->RunFrames(1);
    EXPECT_TRUE(log.Has(LogLevel::Error, "BeatTrackManager: No beat level for stage 7"));
    EXPECT_TRUE(s.builder->lastRequests().empty());
  }
  {
    StageWorld s;
    s.levels = "{ not json";
    LogCapture log;
    s.Boot();
    s.world->RunFrames(1);
    // Unreadable text is reported twice: first where the parser gave up, then as a stage without a
    // level, the same ending as the empty list.
    EXPECT_TRUE(log.Contains("BeatTrackManager: Level database unreadable: line 1"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "BeatTrackManager: No beat level for stage 1"));
  }
}

// A database that lost one designed level: the stage plays the nearest designed stage's level
// (the earlier at a tie) and the log names the stage and the missing level.
TEST(BeatTrackManagerStart, ADesignedStageWhoseLevelIsMissingPlaysTheNearestStagesLevel) {
  // Levels 1, 2, 3 and 5 (4 lost): level 3 has one gate choice, level 5 two.
  const std::string levels =
      R"({"levels":[{"level":1,"duration":60,"beats":[]},{"level":2,"duration":60,"beats":[]},)"
      R"({"level":3,"duration":60,"beats":[)" + kOneChoiceMidway + R"(]},)"
      R"({"level":5,"duration":60,"beats":[{"time":10,"type":"choice_pair"},{"time":40,"type":"choice_pair"}]}]})";
  StageWorld s;
  s.levels = levels;
  // Stage 4 lies one step from both 3 and 5, so this is the tie. The number of gate choices tells
  // which level was taken: one for level 3, two for level 5.
  s.stage = 4;
  LogCapture log;
  s.Boot();
  s.world->RunFrames(1);
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "BeatTrackManager: No beat level for stage 4 (level 4 is missing from the level database); "
                      "playing the level of stage 3 instead"));
  EXPECT_EQ(s.builder->lastRequests().size(), 1u) << "the road is stage 3's";
  EXPECT_LT(s.crowd->position().z, 0.0f) << "the crowd's start is moved back for the level as usual";
}

TEST(BeatTrackManagerStart, StagesAfterTheThirtiethDrawTheirLevelFromTheEngineGenerator) {
  // Three levels whose lengths put the crowd at three different starts (finish at 100).
  const std::string levels =
      R"({"levels":[{"level":1,"duration":20,"beats":[]},{"level":2,"duration":40,"beats":[]},)"
      R"({"level":3,"duration":60,"beats":[]}]})";
  // Speed 8 needs 160, 320 and 480 units, so the starts are −72, −232 and −392, the last one held
  // at −330. All three differ, which lets the crowd's z alone reveal the level drawn.
  const float starts[] = {100 - 160 - 12, 100 - 320 - 12, -330};
  std::set<float> seen;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    StageWorld s;
    s.levels = levels;
    s.stage = 31 + static_cast<int>(seed);
    s.finishZ = 100;
    // The level is the first draw of the run: index Range(0, 3) of the engine's generator.
    Random::InitState(seed);
    const int expected = Random::Range(0, 3);
    Random::InitState(seed);
    s.Boot();
    s.world->RunFrames(1);
    EXPECT_FLOAT_EQ(s.crowd->position().z, starts[expected]) << "seed " << seed;
    seen.insert(s.crowd->position().z);
  }
  // Twelve seeds that all gave the same level would pass every check above and still prove nothing
  // about the draw, so at least two different starts are required.
  EXPECT_GE(seen.size(), 2u) << "the draw reaches the choice of level";
}

// ---- Chances from the success history ----

TEST(BeatTrackManagerChances, TheSideClusterChanceRisesFromTheMinimumRateToTheMaximumChance) {
  // The expected chance is 0.7 × (rate − minimum) / (1 − minimum), and 0 at or below the minimum.
  // For 31 successes in 40 the rate is 0.775, so 0.225 / 0.45 = 0.5 and the chance is 0.35. A
  // minimum of 1 would divide by zero in that formula, and has to come out as 0.
  struct Case {
    int stage;
    std::string history;
    float minRate;
    float expected;
  };
  const Case cases[] = {
      {1, "1111111111", 0.55f, 0.0f},                                       // stage 1 reads as rate 0
      {5, "", 0.55f, 0.0f},                                                 // no history
      {5, std::string(31, '1') + std::string(9, '0'), 0.55f, 0.35f},        // rate 0.775
      {5, "1111111111", 0.55f, 0.7f},                                       // rate 1
      {5, "1111100000", 0.55f, 0.0f},                                       // rate 0.5, below the minimum
      {5, "1111111111", 1.0f, 0.0f},                                        // a minimum of 1 never opens
  };
  for (const Case& c : cases) {
    StageWorld s;
    s.levels = OneLevel(60, kOneChoiceMidway);
    s.stage = c.stage;
    // An empty history writes no key at all, so that case tests a stage never played rather than a
    // stored empty string. The key belongs to the stage, so it must be made from the case's own
    // number.
    if (!c.history.empty()) s.store.Save(game::AdaptiveHazardDifficulty::GetKey(c.stage), engine::SaveValue(c.history));
    s.configure = [&](game::BeatTrackManager& b) { b.sideClusterMinSuccessRate = c.minRate; };
    s.Boot();
    EXPECT_NEAR(s.builder->GetSideClusterObstacleChance(), c.expected, 1e-5f) << "stage " << c.stage << " " << c.history;
    const beattrack::BeatLayoutSettings settings = s.builder->CreateLayoutSettings();
    // The layout does not ask the builder for the chance but gets it through these settings, so
    // the same number has to arrive there.
    EXPECT_NEAR(settings.sideClusterObstacleChance, c.expected, 1e-5f);
    EXPECT_FLOAT_EQ(settings.jumpPadFullChance, game::AdaptiveHazardDifficulty::GetJumpPadFullChance(c.stage));
  }
}

TEST(BeatTrackManagerChances, TheLayoutSettingsCarryTheBuildersOwnValues) {
  StageWorld s;
  s.levels = OneLevel(60, kOneChoiceMidway);
  // Every value differs from the others, so two fields swapped while copying would fail the test
  // as surely as one forgotten.
  s.configure = [](game::BeatTrackManager& b) {
    b.coinMergeSeconds = 0.7f;
    b.coinMergeSourceZ = 3.0f;
    b.riskyMinZSpacing = 30.0f;
    b.closeGateMinZSpacing = 9.0f;
    b.spawnZOffset = -2.0f;
    b.minSpawnDistanceFromStart = 5.0f;
    b.sideClusterFootprintZ = 7.5f;
  };
  s.Boot();
  const beattrack::BeatLayoutSettings settings = s.builder->CreateLayoutSettings();
  EXPECT_FLOAT_EQ(settings.coinMergeSeconds, 0.7f);
  EXPECT_FLOAT_EQ(settings.coinMergeSourceZ, 3.0f);
  EXPECT_FLOAT_EQ(settings.riskyMinZSpacing, 30.0f);
  EXPECT_FLOAT_EQ(settings.closeGateMinZSpacing, 9.0f);
  EXPECT_FLOAT_EQ(settings.spawnZOffset, -2.0f);
  EXPECT_FLOAT_EQ(settings.minSpawnDistanceFromStart, 5.0f);
  EXPECT_FLOAT_EQ(settings.sideClusterFootprintZ, 7.5f);
}

// ---- Coins clear of hazards ----

TEST(BeatTrackManagerCoins, ACoinClusterMovesOutOfAHazardsPaddedExtent) {
  StageWorld s;
  s.levels = OneLevel(60, kOneChoiceMidway);
  s.Boot();
  World& w = *s.world;
  // Each call adds a new box at z 50 and the earlier ones stay. That does not disturb later cases,
  // because the answer depends on the hazard passed in and not on what else stands nearby.
  auto box = [&](float centreX, float width) -> GameObject& {
    GameObject& o = w.CreateGameObject("Hazard");
    o.transform().SetPosition({centreX, 0, 50});
    o.AddComponent<BoxCollider>().size = {width, 1, 1};
    return o;
  };
  struct Case {
    float centreX, width, desired, expected;
  };
  // The order of choice is the wanted x, then 2.2 on the side away from the hazard's centre, then
  // 3.5 on that side; a centre at 0 sends the coins left. The last case shows the padding: the box
  // spans −4 to 2, so 2.2 lies 0.2 outside it and still counts as covered.
  const Case cases[] = {
      {-2.2f, 1.4f, 2.2f, 2.2f},   // clear of a cactus on the other side
      {1.5f, 2.0f, 2.2f, -2.2f},   // covered: to the side away from the hazard
      {0.0f, 6.0f, 2.2f, -3.5f},   // that side covered too: the side lane
      {-1.5f, 2.0f, -2.2f, 2.2f},  // a hazard left of centre sends the coins right
      {-1.0f, 6.0f, -2.2f, 3.5f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(s.builder->GetSafeCoinX(c.desired, &box(c.centreX, c.width)), c.expected)
        << "hazard at " << c.centreX << " width " << c.width;

  // Without collider or renderer the hazard's own x decides.
  GameObject& bare = w.CreateGameObject("Bare");
  bare.transform().SetPosition({2.0f, 0, 50});
  // The point gets a margin as well: 2.3 is 0.3 from the hazard and is moved, while −2.0 on the
  // next line is 4 away and stays.
  EXPECT_FLOAT_EQ(s.builder->GetSafeCoinX(2.3f, &bare), -2.2f);
  EXPECT_FLOAT_EQ(s.builder->GetSafeCoinX(-2.0f, &bare), -2.0f);
  bare.transform().SetPosition({-0.5f, 0, 50});
  EXPECT_FLOAT_EQ(s.builder->GetSafeCoinX(0.0f, &bare), 2.2f);
  // With no hazard the wanted x comes back unchanged, so callers need no check of their own.
  EXPECT_FLOAT_EQ(s.builder->GetSafeCoinX(1.0f, nullptr), 1.0f);

  // Bounds come from colliders anywhere in the tree, inactive ones included; renderers only without colliders.
  GameObject& parent = w.CreateGameObject("Parent");
  GameObject& child = w.CreateGameObject("Child", parent.transform());
  child.transform().SetLocalPosition({3, 0, 0});
  child.AddComponent<BoxCollider>().size = {2, 2, 2};
  // Switched off after its collider is added: a hazard that is still inactive must already report
  // its extent, here centre 3 and half width 1.
  child.SetActive(false);
  Bounds b;
  ASSERT_TRUE(game::BeatTrackManager::TryGetWorldBounds(&parent, b));
  EXPECT_FLOAT_EQ(b.center.x, 3.0f);
  EXPECT_FLOAT_EQ(b.extents.x, 1.0f);
  // A false return means neither collider nor renderer was found, the case in which the coin rule
  // above falls back to the hazard's own x.
  EXPECT_FALSE(game::BeatTrackManager::TryGetWorldBounds(&bare, b));
}

// ---- Placement with the real templates and pool ----

class BeatTrackManagerPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    s.levels = OneLevel(60, kOneChoiceMidway);
    s.withPool = true;
    s.Boot();
    // The static hazards take a random sideways nudge on first use; the lane is what is tested here.
    for (GameObject* h : {s.templates.hazards.cactus, s.templates.hazards.spine, s.templates.hazards.sideCactus})
      h->GetComponent<game::Obstacle>()->randomizeStaticX = false;
    // A fatal failure in SetUp keeps the test body from running, so the tests below can count on a
    // filled pool and on the level's own gate already standing on the road.
    ASSERT_TRUE(s.RunUntilSpawned());
  }

  // Clusters in the order of the holder's children. Inactive ones are skipped, as pooled stock is
  // not on the road. Callers take the last entry as the newest, which holds as long as a placed
  // object goes to the end of the children.
  std::vector<GameObject*> PlacedClusters() const {
    std::vector<GameObject*> out;
    for (Transform* t : s.builder->roadMeshHolder->children())
      if (t->gameObject().activeSelf() && t->GetComponent<game::CoinManager>()) out.push_back(&t->gameObject());
    return out;
  }

  StageWorld s;
};

TEST_F(BeatTrackManagerPlacement, HazardsStandInTheirLaneOrWhereTheirTemplatePutsThem) {
  game::BeatTrackManager& b = *s.builder;
  struct Case {
    ObstacleBeatPrefab id;
    BeatLane lane;
    float expectedX;
  };
  // The knife and the hammer are asked for in the lane opposite to their names, so a result equal
  // to the template's x proves that the lane was ignored for them.
  const float knifeX = s.templates.hazards.knifeLeft->transform().localPosition().x;
  const float hammerX = s.templates.hazards.hammerRight->transform().localPosition().x;
  const Case cases[] = {
      {ObstacleBeatPrefab::Cactus, BeatLane::Left, -2.2f},   {ObstacleBeatPrefab::Cactus, BeatLane::Right, 2.2f},
      {ObstacleBeatPrefab::Spine, BeatLane::Center, 0.0f},   {ObstacleBeatPrefab::SideCactus, BeatLane::Right, 2.7f},
      {ObstacleBeatPrefab::KnifeLeft, BeatLane::Right, knifeX}, {ObstacleBeatPrefab::HammerRight, BeatLane::Left, hammerX},
  };
  for (const Case& c : cases) {
    GameObject* o = b.SpawnObstacle(c.id, 80.0f, c.lane);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->transform().position().x, c.expectedX) << beattrack::ToString(c.id);
    EXPECT_FLOAT_EQ(o->transform().position().z, 80.0f);
    EXPECT_EQ(o->transform().parent(), b.roadMeshHolder.get());
  }
  EXPECT_EQ(b.SpawnObstacle(ObstacleBeatPrefab::None, 80.0f, BeatLane::Left), nullptr);
  // A number outside the enum must end in null like None does, not in a read past a table.
  EXPECT_EQ(b.SpawnObstacle(static_cast<ObstacleBeatPrefab>(99), 80.0f, BeatLane::Left), nullptr);
}

TEST_F(BeatTrackManagerPlacement, CoinsGoOverJumpPadsAndBesideSingleHazards) {
  game::BeatTrackManager& b = *s.builder;
  auto lastCluster = [&] {
    const auto clusters = PlacedClusters();
    return clusters.empty() ? Vector3{} : clusters.back()->transform().position();
  };
  BeatSpawnRequest full;
  full.kind = BeatSpawnKind::ObstacleWithCoin;
  full.z = 120;
  full.primaryObstacle = ObstacleBeatPrefab::CactusWithJumpPadFull;
  full.coinUsesJumpArc = true;
  // The full-width pad needs no search for a ramp: the coins hang over the road's middle, 2.1 up
  // and 1.2 beyond the pad's z.
  b.SpawnObstacleWithCoin(full);
  Vector3 p = lastCluster();
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_FLOAT_EQ(p.y, 2.1f);
  EXPECT_FLOAT_EQ(p.z, 121.2f);

  BeatSpawnRequest half = full;
  half.z = 150;
  half.primaryObstacle = ObstacleBeatPrefab::CactusWithJumpPad;
  // The count is compared because the helper returns the last cluster: if nothing were placed, it
  // would quietly return the one from the step before.
  const size_t before = PlacedClusters().size();
  b.SpawnObstacleWithCoin(half);
  ASSERT_EQ(PlacedClusters().size(), before + 1);
  Vector3 ramp;
  GameObject* pad = nullptr;
  // The pad is found by its z, which no other request here uses. The exact float comparison works
  // because 150 is stored without rounding and placed unchanged. The ramp is then read from the
  // object itself, so the test does not depend on where the pad's template puts it.
  for (Transform* t : b.roadMeshHolder->children())
    if (t->gameObject().activeSelf() && t->position().z == 150.0f && t->GetComponent<game::CactusWithJumpPad>()) pad = &t->gameObject();
  ASSERT_NE(pad, nullptr);
  ASSERT_TRUE(pad->GetComponent<game::CactusWithJumpPad>()->TryGetRampWorldPosition(ramp));
  p = lastCluster();
  EXPECT_FLOAT_EQ(p.x, ramp.x);
  EXPECT_FLOAT_EQ(p.y, 2.1f);
  EXPECT_FLOAT_EQ(p.z, ramp.z + 1.2f);

  BeatSpawnRequest beside;
  beside.kind = BeatSpawnKind::ObstacleWithCoin;
  beside.z = 180;
  beside.primaryObstacle = ObstacleBeatPrefab::Cactus;
  beside.lane = BeatLane::Left;
  beside.coinLane = BeatLane::Right;
  b.SpawnObstacleWithCoin(beside);
  p = lastCluster();
  EXPECT_FLOAT_EQ(p.x, 2.2f);
  EXPECT_FLOAT_EQ(p.y, 0.5f);
  EXPECT_FLOAT_EQ(p.z, 180.0f);

  // Copied from the single hazard, so the second obstacle and the coin lane are what changes.
  // Beside one hazard the coins stand at 2.2, but with two they move out to 3.5.
  BeatSpawnRequest pair = beside;
  pair.z = 210;
  pair.secondaryObstacle = ObstacleBeatPrefab::Spine;
  pair.coinLane = BeatLane::Left;
  b.SpawnObstacleWithCoin(pair);
  EXPECT_FLOAT_EQ(lastCluster().x, -3.5f) << "beside a pair the coins keep to the side lane";

  // Plain clusters in their lanes.
  b.SpawnCoin(240, BeatLane::Right);
  EXPECT_FLOAT_EQ(lastCluster().x, 3.5f);
  b.SpawnCoin(250, BeatLane::Center);
  EXPECT_FLOAT_EQ(lastCluster().x, 0.0f);
  EXPECT_FLOAT_EQ(lastCluster().y, 0.5f);
}

TEST_F(BeatTrackManagerPlacement, TheShippedLevelPutsOneObjectOnTheRoadPerRequest) {
  // This fixture's level is a single gate choice; lay out stage 30 of the shipped database by hand.
  std::ifstream file(std::string(stagetest::BuildAssets()) + "/LevelDesign/tempo_beats.json");
  ASSERT_TRUE(file);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto db = beattrack::BeatLevelDatabase::FromJson(text);
  ASSERT_TRUE(db);
  // The layout draws from its own generator with a fixed seed, so the requests, and with them the
  // counts below, are the same on every run.
  beattrack::DeterministicBeatRandom random(30);
  const auto requests = beattrack::BeatTrackLayout::Build(db->GetLevel(30), 0.0f, 400.0f,
                                                          s.builder->CreateLayoutSettings(), random);
  int gates = 0, encounters = 0, hazards = 0, clusters = 0;
  // A request can count in two groups: an obstacle with coins adds a cluster as well as one or two
  // hazards. The sums are therefore of objects expected on the road, not of requests.
  for (const BeatSpawnRequest& r : requests) {
    gates += r.kind == BeatSpawnKind::GateChoice;
    encounters += r.kind == BeatSpawnKind::EnemyEncounter;
    clusters += r.kind == BeatSpawnKind::CoinManager || r.kind == BeatSpawnKind::ObstacleWithCoin;
    hazards += (r.primaryObstacle != ObstacleBeatPrefab::None) + (r.secondaryObstacle != ObstacleBeatPrefab::None);
  }
  auto count = [&](auto pred) {
    int n = 0;
    for (Transform* t : s.builder->roadMeshHolder->children()) n += t->gameObject().activeSelf() && pred(*t);
    return n;
  };
  // Counts are taken before and after because the fixture's own level has already put a gate on
  // the road; without the subtraction it would be counted as one of stage 30's.
  const int gatesBefore = count([](Transform& t) { return t.GetComponent<game::GateManager>() != nullptr; });
  const int hazardsBefore = count([](Transform& t) { return t.GetComponent<game::Obstacle>() != nullptr; });
  const int clustersBefore = count([](Transform& t) { return t.GetComponent<game::CoinManager>() != nullptr; });
  const int encountersBefore = count([](Transform& t) { return t.CompareTag("EnemyZone"); });
  s.builder->SpawnRequests(requests);
  EXPECT_EQ(count([](Transform& t) { return t.GetComponent<game::GateManager>() != nullptr; }) - gatesBefore, gates);
  EXPECT_EQ(count([](Transform& t) { return t.GetComponent<game::Obstacle>() != nullptr; }) - hazardsBefore, hazards);
  EXPECT_EQ(count([](Transform& t) { return t.GetComponent<game::CoinManager>() != nullptr; }) - clustersBefore, clusters);
  EXPECT_EQ(count([](Transform& t) { return t.CompareTag("EnemyZone"); }) - encountersBefore, encounters);
  // Without these two lower limits, a layout that came out empty would satisfy the comparisons
  // above with 0 equal to 0.
  EXPECT_GE(hazards, 10);
  EXPECT_GT(encounters, 0);
}

TEST(BeatTrackManagerPool, PlacementWaitsForThePoolAndHappensInTheFrameItIsReady) {
  StageWorld s;
  s.levels = OneLevel(60, kOneChoiceMidway);
  s.withPool = true;
  s.Boot();
  game::TrackObjectPool& pool = *game::TrackObjectPool::Instance();
  int frames = 0;
  // The limit of 400 frames turns a pool that never fills into a failed assertion below instead of
  // an endless loop. While the pool is not ready, the road must stay empty before each frame.
  while (!pool.IsInitialized() && frames < 400) {
    EXPECT_FALSE(s.builder->hasSpawned());
    s.world->RunFrames(1);
    ++frames;
  }
  ASSERT_TRUE(pool.IsInitialized());
  EXPECT_GT(frames, 5) << "the pool fills over many frames";
  s.world->RunFrames(1);
  EXPECT_TRUE(s.builder->hasSpawned());
  // Active means handed out: the rest of the stock stays inactive in the pool, and the finish beat
  // takes nothing from it.
  EXPECT_EQ(pool.ActiveCount(), 1) << "the level's one gate choice";
}
