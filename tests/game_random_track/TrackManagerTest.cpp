// The random placement, run headless: two single gates with 20 and 40 enemies at the distances it
// promises, hazards and coin clusters in the three stretches around them, every draw in its order,
// and a track object pool made sure of whether the loading scene brought one or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/stage/RandomTrack.h"
#include "content/templates/GateTemplates.h"
#include "content/templates/TrackTemplates.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/EnemyManager.h"
#include "game/flow/GameManager.h"
#include "game/stage/CoinManager.h"
#include "game/stage/Gate.h"
#include "game/stage/Obstacle.h"
#include "game/stage/TrackManager.h"
#include "game/stage/TrackObjectPool.h"
#include "save/MemorySaveStore.h"

namespace {

using namespace engine;

// Places roads in a small world of its own, with a loading scene that may fill the pool and a game
// scene that holds just the road, the game state and the placement. A test goes through Build,
// LoadGame and, when the placement is to run by itself, RunUntilPlaced; Read then sorts what hangs
// under the road holder into gates, hazards and clusters. The manager decides where things go and
// the pool hands them out, so both must know the same templates. The scene functions read the
// fixture's setup when a scene loads, which is why Build stores it first.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// What the loading scene leaves behind: a filled pool, no pool at all, or a pool with no templates
// that cannot start filling. The manager takes a different path for each.
enum class PoolAtStart { Configured, Missing, Waiting };
// Bare uses plain objects with known poses and nothing attached, so positions can be compared
// number by number. None empties the manager's list alone; the pool is still filled with the real
// hazards.
enum class HazardSet { Real, Bare, None };

// The defaults describe an ordinary road with room for both gaps. Tests name just the fields they
// change, and designated initialisers have to follow the order of declaration.
struct Track {
  uint64_t seed = 1;
  float finishZ = 200;
  int32_t income = 0;
  PoolAtStart pool = PoolAtStart::Configured;
  HazardSet hazards = HazardSet::Real;
  bool placeAtStart = true;  ///< false: the placement's own start is switched off, stretches are placed by hand
};

// What one stretch placed, read off the road holder.
struct Placed {
  std::vector<GameObject*> gates, hazards, clusters;
};

class TrackManagerTest : public ::testing::Test {
 protected:
  // The log level is shared beyond this fixture. A Build cut short by an exception would leave it
  // at Warning and hide the messages later tests look for.
  ~TrackManagerTest() override { Log::SetMinimumLevel(LogLevel::Info); }

  void Build(const Track& s) {
    setup = s;
    world.reset();  // a test may build several tracks: the last one's objects go first
    bareHazards.clear();
    world = std::make_unique<World>();
    world->saveStore = &store;
    world->time.fixedStep = 1.0f / 60.0f;
    if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) world->resources.SetRoot(assets);
    Random::InitState(s.seed);
    templates = content::CreateTrackTemplates(*world);
    singleGate = &content::CreateSingleGateTemplate(*world, *templates.enemy);
    // The three differ in side, height and turn, from x -2.2, y 0, 0 degrees to x 2.2, y 0.5, 60
    // degrees, so a pose taken from the wrong template shows. Their z of 3 is to be replaced by
    // the placement.
    for (int i = 0; i < 3; ++i) {
      GameObject& bare = world->CreateTemplate("HzBare" + std::to_string(i));
      bare.transform().SetLocalPosition({-2.2f + 2.2f * static_cast<float>(i), 0.25f * static_cast<float>(i), 3});
      bare.transform().SetLocalEulerAngles({0, 30.0f * static_cast<float>(i), 0});
      bareHazards.push_back(&bare);
    }
    bareCluster = &world->CreateTemplate("BareCluster");
    bareCluster->transform().SetLocalEulerAngles({0, 45, 0});

    world->RegisterScene("Loading", [this](World& w, Scene&) {
      w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
      if (setup.pool == PoolAtStart::Missing) return;
      GameObject& holder = w.CreateGameObject("TrackObjectPool");
      auto& pool = holder.AddComponent<game::TrackObjectPool>();
      if (setup.pool == PoolAtStart::Waiting) return;  // no templates: it waits to be told
      content::ConfigureRandomTrackPool(pool, templates, *singleGate);
      if (setup.hazards == HazardSet::Bare) {
        pool.obstaclePrefabs = {Ref<GameObject>(bareHazards[0]), Ref<GameObject>(bareHazards[1]),
                                Ref<GameObject>(bareHazards[2])};
        pool.coinManagerPrefab = Ref<GameObject>(bareCluster);
      }
      // Small queues: the pool grows on demand, and a test need not wait for hundreds of copies.
      pool.obstaclePoolSize = 1;
      // Two gates cover one road. The reuse test counts on exactly two: the returned gate comes
      // out second.
      pool.gatePoolSize = 2;
      pool.gateChoicePoolSize = 1;
      pool.enemyEncounterPoolSize = 1;
      pool.coinManagerPoolSize = 3;
      pool.coinPoolSize = 30;
    });
    world->RegisterScene("Game", [this](World& w, Scene&) {
      GameObject& road = w.CreateGameObject("Road");
      holder = &w.CreateGameObject("RoadMeshHolder", road.transform()).transform();
      Transform& start = w.CreateGameObject("StartLine", road.transform()).transform();
      Transform& finish = w.CreateGameObject("FinishLine", road.transform()).transform();
      finish.SetLocalPosition({0, 0, setup.finishZ});
      auto& state = w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      state.Road = Ref<Transform>(road.transform());
      manager = &content::CreateRandomTrack(w, templates, *singleGate, {holder, &start, &finish, nullptr});
      if (setup.hazards == HazardSet::Bare) {
        manager->obstaclePrefabs = {Ref<GameObject>(bareHazards[0]), Ref<GameObject>(bareHazards[1]),
                                    Ref<GameObject>(bareHazards[2])};
        manager->coinManager = Ref<GameObject>(bareCluster);
      } else if (setup.hazards == HazardSet::None) {
        manager->obstaclePrefabs.clear();
      }
      // Disabled before the first frame, the manager does not place by itself, yet its methods can
      // still be called by hand.
      manager->SetEnabled(setup.placeAtStart);
    });

    Log::SetMinimumLevel(LogLevel::Warning);  // the pool and the groups are chatty while filling
    world->LoadSceneImmediately("Loading");
    // Without a pool the loop ends at once; a pool waiting for templates uses up all 400 frames
    // and is still not initialized afterwards.
    for (int i = 0; i < 400 && Pool() && !Pool()->IsInitialized(); ++i) world->RunFrames(1);
    Log::SetMinimumLevel(LogLevel::Info);
  }

  void LoadGame() {
    world->LoadSceneImmediately("Game");
    // Set after the load and before a frame runs, since the number of clusters depends on it when
    // the stretches are placed.
    game::GameManager::Instance(*world)->IncomeUpgradeCount = setup.income;
    // Hazards move as soon as they are out; held time keeps every one where it was put.
    world->time.timeScale = 0;
  }

  // Runs frames until the placement has happened (at most `limit`).
  void RunUntilPlaced(int limit = 400) {
    for (int i = 0; i < limit && !manager->placed(); ++i) world->RunFrames(1);
  }

  static game::TrackObjectPool* Pool() { return game::TrackObjectPool::Instance(); }

  Placed Read(size_t fromChild = 0) const {
    Placed out;
    const auto& children = holder->children();
    // Children stand in the order they were placed, and fromChild skips those that were there
    // before. The bare cluster has no CoinManager component and is known by its pooled name;
    // whatever fits neither gates nor clusters counts as a hazard.
    for (size_t i = fromChild; i < children.size(); ++i) {
      GameObject& o = children[i]->gameObject();
      if (o.name.rfind("Gate_Pooled_", 0) == 0) {
        out.gates.push_back(&o);
      } else if (o.GetComponent<game::CoinManager>() || o.name.rfind("CoinManager_Pooled_", 0) == 0) {
        out.clusters.push_back(&o);
      } else {
        out.hazards.push_back(&o);
      }
    }
    return out;
  }

  // Declared before world so that it is destroyed after it: the world holds a plain pointer to the
  // store.
  platform::MemorySaveStore store;
  std::unique_ptr<World> world;
  Track setup;
  content::TrackTemplates templates;
  GameObject* singleGate = nullptr;
  std::vector<GameObject*> bareHazards;
  GameObject* bareCluster = nullptr;
  Transform* holder = nullptr;
  game::TrackManager* manager = nullptr;
};

TEST_F(TrackManagerTest, GatesEnemiesAndStretchesComeInOrderAtTheirDistances) {
  for (uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Build({.seed = seed});
    LoadGame();
    RunUntilPlaced();
    ASSERT_TRUE(manager->placed());

    ASSERT_EQ(manager->gatePositions.size(), 2u);
    const float g1 = manager->gatePositions[0].z, g2 = manager->gatePositions[1].z;
    EXPECT_GE(g1, 20.0f);
    EXPECT_LE(g1, 30.0f);
    EXPECT_GE(g2 - g1, 50.0f);
    EXPECT_LE(g2 - g1, 70.0f);

    const Placed placed = Read();
    ASSERT_EQ(placed.gates.size(), 2u);
    const int32_t enemies[2] = {20, 40};
    for (size_t i = 0; i < 2; ++i) {
      GameObject& gate = *placed.gates[i];
      EXPECT_EQ(gate.transform().localPosition(), manager->gatePositions[i]);
      const auto* group = gate.GetComponentInChildren<game::EnemyManager>();
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->enemyCount.Value(), enemies[i]);
      EXPECT_EQ(group->transform().childCount(), enemies[i]);
      const auto* value = gate.GetComponentInChildren<game::Gate>();
      ASSERT_NE(value, nullptr);
      EXPECT_FALSE(value->multiply);
      EXPECT_GE(value->randomNumber, 10);
      EXPECT_LE(value->randomNumber, 35);
    }

    // The three stretches: from 7 past the start or a gate to half a gate before the next gate or
    // the finish. Hazards may stray 5 beyond a stretch's ends, clusters never.
    struct Stretch {
      float from, to;
      int hazards = 0, clusters = 0;
    };
    Stretch stretches[3] = {{7, g1 - 7}, {g1 + 7, g2 - 7}, {g2 + 7, 200 - 7}};
    // Sorting by the gates is enough: a stretch ends 7 before a gate and a hazard strays at most
    // 5, which leaves 2 to spare on both sides.
    auto stretchOf = [&](float z) { return z < g1 ? 0 : (z < g2 ? 1 : 2); };
    for (GameObject* hazard : placed.hazards) {
      const float z = hazard->transform().localPosition().z;
      Stretch& s = stretches[stretchOf(z)];
      EXPECT_GE(z, s.from - 5.0f);
      EXPECT_LE(z, s.to + 5.0f);
      ++s.hazards;
    }
    for (GameObject* cluster : placed.clusters) {
      const Vector3 p = cluster->transform().localPosition();
      Stretch& s = stretches[stretchOf(p.z)];
      EXPECT_GE(p.z, s.from);
      EXPECT_LE(p.z, s.to);
      EXPECT_NEAR(p.y, 0.5f, 1e-4f);
      EXPECT_LE(std::abs(p.x), 2.4f + 1e-4f);
      ++s.clusters;
    }
    for (const Stretch& s : stretches) {
      // One hazard per 5 units, with a ceiling of at least 2. With gates at 25 and 85 the
      // stretches are 11, 46 and 101 long and allow 2, 9 and 20.
      const int most = std::max(static_cast<int>(std::floor((s.to - s.from) / 5)), 2);
      EXPECT_GE(s.hazards, 1);
      EXPECT_LE(s.hazards, most);
      EXPECT_EQ(s.clusters, 2) << "no income upgrades: two clusters per stretch";
    }
  }
}

TEST_F(TrackManagerTest, AStretchDrawsItsCountThenJitterAndTemplatePerHazardThenTheClusters) {
  struct Case {
    float from, to;
    int32_t income;
    // The expected numbers fit income / 3 held between 2 and 6: 8 gives 2, 9 gives 3, 17 gives 5,
    // and 40 stays at 6.
    int clusters;
  };
  // Lengths 18 (1 to 3 hazards), 4 (1 or 2), 60 (1 to 12) and a reversed one, at several income levels.
  for (const Case& c : {Case{10, 28, 0, 2}, Case{50, 54, 8, 2}, Case{100, 160, 9, 3}, Case{30, 20, 17, 5},
                        Case{0, 60, 18, 6}, Case{0, 60, 40, 6}}) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + ", income " + std::to_string(c.income));
    Build({.seed = 77, .income = c.income, .hazards = HazardSet::Bare, .placeAtStart = false});
    LoadGame();
    world->RunFrames(1);
    ASSERT_FALSE(manager->placed());

    // The same draws, replayed from a copy of the generator: count, then per hazard its jitter and
    // its template, then per cluster its z and x.
    RandomStream replay = Random::Global();
    // The children already there are counted so that Read returns this stretch alone. The
    // generator is copied right before the call; a draw in between would shift the whole replay.
    const size_t first = holder->children().size();
    manager->PlaceObstaclesAndCoinsImmediate(c.from, c.to);

    const float length = c.to - c.from;
    const int n = static_cast<int>(std::floor(length / 5));
    // The upper bound of an integer Range is left out, hence the + 1. Length 18 gives n = 3 and a
    // count of 1 to 3; the reversed stretch from 30 to 20 gives n = -2, which max lifts to 2.
    const int count = replay.Range(1, std::max(n, 2) + 1);
    const Placed placed = Read(first);
    ASSERT_EQ(placed.hazards.size(), static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
      const float jitter = replay.Range(-5.0f, 5.0f);
      const GameObject& templ = *bareHazards[static_cast<size_t>(replay.Range(0, 3))];
      const Transform& t = placed.hazards[static_cast<size_t>(i - 1)]->transform();
      EXPECT_EQ(t.gameObject().name.rfind(templ.name + "_Pooled_", 0), 0u) << t.gameObject().name;
      const Vector3 p = t.localPosition();
      EXPECT_NEAR(p.x, templ.transform().localPosition().x, 1e-5f);
      EXPECT_NEAR(p.y, templ.transform().localPosition().y, 1e-5f);
      // Hazards split the stretch evenly before the jitter: from 10 to 28 with two of them they
      // stand at 16 and 22, then move by up to 5. With a reversed stretch the same sum walks
      // backwards.
      EXPECT_NEAR(p.z, c.from + static_cast<float>(i) * length / static_cast<float>(count + 1) + jitter, 1e-4f);
      EXPECT_LT(Angle(t.rotation(), templ.transform().localRotation()), 0.1f);  // degrees
    }
    ASSERT_EQ(placed.clusters.size(), static_cast<size_t>(c.clusters));
    for (GameObject* cluster : placed.clusters) {
      const float z = replay.Range(c.from, c.to);
      const float x = replay.Range(-2.4f, 2.4f);
      ExpectNear(cluster->transform().localPosition(), {x, 0.5f, z});
      EXPECT_LT(Angle(cluster->transform().rotation(), bareCluster->transform().rotation()), 0.1f);
    }
    EXPECT_EQ(Random::Global().NextU32(), replay.NextU32()) << "no draw more, none fewer";
  }
}

TEST_F(TrackManagerTest, ANearFinishShortensTheSecondGapAndAReversedLastStretchStillGetsItsHazards) {
  Build({.seed = 4, .finishZ = 60});
  LoadGame();
  RunUntilPlaced();
  ASSERT_EQ(manager->gatePositions.size(), 2u);
  const float g1 = manager->gatePositions[0].z, g2 = manager->gatePositions[1].z;
  // 60 - g1 - 14 - 10 is below 50: the gap is drawn between that and 50.
  EXPECT_LE(g2 - g1, 50.0f);
  // With the first gate at 25 the gap lies between 11 and 50, so the second gate may stand
  // anywhere from 36 to 75, even beyond the finish at 60.
  EXPECT_GE(g2 - g1, 60 - g1 - 24);
  const Placed placed = Read();
  EXPECT_EQ(placed.gates.size(), 2u);
  int beyond = 0;
  // A reversed stretch can also put a hazard short of g2: from 67 back to 53 with the gate at 60,
  // a single one sits at 60 plus or minus 5. The seed is therefore part of this check.
  for (GameObject* h : placed.hazards) beyond += h->transform().localPosition().z > g2;
  EXPECT_GE(beyond, 1) << "the stretch from g2 + 7 back to 53 still has its hazards";
}

TEST_F(TrackManagerTest, WithoutAPoolOneIsMadeAndFilledAndThePlacementWaitsForIt) {
  Build({.seed = 9, .pool = PoolAtStart::Missing});
  ASSERT_EQ(Pool(), nullptr);
  LogCapture log;
  LoadGame();
  EXPECT_TRUE(log.Has(LogLevel::Warning, "TrackManager: TrackObjectPool not found! Creating one (should be in Loading "
                                          "scene for optimal performance)"));
  ASSERT_NE(Pool(), nullptr);
  EXPECT_EQ(Pool()->gameObject().name, "TrackObjectPool");
  EXPECT_EQ(Pool()->gameObject().scene(), &world->persistentScene()) << "it outlives the stage";
  world->RunFrames(3);
  EXPECT_FALSE(manager->placed()) << "nothing is fetched before the pool is filled";
  // The larger limit is for a pool the manager made itself, which has its own queue sizes and not
  // the small ones set in Build.
  RunUntilPlaced(2000);
  ASSERT_TRUE(manager->placed());
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackManager: Pool ready, placing gates and elements"));
  EXPECT_EQ(Read().gates.size(), 2u) << "the pool was filled with the single gate it was handed";
}

TEST_F(TrackManagerTest, AFilledPoolIsUsedAtOnceAndAWaitingOneIsToldWhatToFill) {
  {
    Build({.seed = 10});
    LogCapture log;
    LoadGame();
    EXPECT_TRUE(log.Has(LogLevel::Info, "TrackManager: TrackObjectPool already initialized, ready to use!"));
    world->RunFrames(1);
    EXPECT_TRUE(manager->placed()) << "placed before the first frame's update";
  }
  {
    Build({.seed = 11, .pool = PoolAtStart::Waiting});
    // Build has already given this pool its 400 frames, so it really does not fill without being
    // told.
    ASSERT_FALSE(Pool()->IsInitialized());
    LogCapture log;
    LoadGame();
    EXPECT_TRUE(log.Has(LogLevel::Info, "TrackManager: TrackObjectPool found but not initialized, initializing now"));
    RunUntilPlaced(2000);
    ASSERT_TRUE(manager->placed());
    EXPECT_EQ(Read().gates.size(), 2u);
    EXPECT_GE(Read().hazards.size(), 3u);
  }
}

TEST_F(TrackManagerTest, NoHazardTemplatesMeansNoHazardsOrCoinsButTheGatesStillStand) {
  Build({.seed = 12, .hazards = HazardSet::None});
  LogCapture log;
  LoadGame();
  RunUntilPlaced();
  int errors = 0;
  for (const LogLine& line : log.lines()) errors += line.text == "TrackManager: obstaclePrefabs is null or empty!";
  EXPECT_EQ(errors, 3) << "once per stretch";
  const Placed placed = Read();
  EXPECT_EQ(placed.gates.size(), 2u);
  EXPECT_TRUE(placed.hazards.empty());
  EXPECT_TRUE(placed.clusters.empty());
}

TEST_F(TrackManagerTest, ConfigureGateReportsWhatIsMissing) {
  Build({.seed = 14, .placeAtStart = false});
  LoadGame();
  LogCapture log;
  manager->ConfigureGate(nullptr, 20);
  EXPECT_TRUE(log.Has(LogLevel::Error, "TrackManager.ConfigureGate: gateObject is null!"));
  GameObject& plain = world->CreateGameObject("PlainGate");
  plain.AddComponent<game::Gate>().gateText = nullptr;
  manager->ConfigureGate(&plain, 40);
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackManager.ConfigureGate called with enemyCount: 40"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "TrackManager.ConfigureGate: No EnemyManager found in gate!"));
  GameObject* gate = Pool()->GetGate({0, 0, 50}, Quaternion::Identity(), holder);
  ASSERT_NE(gate, nullptr);
  manager->ConfigureGate(gate, 40);
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackManager: Found EnemyManager, calling Init(40)"));
}

TEST_F(TrackManagerTest, TakingASingleGateLeavesItsEnemiesAndTheRoadAloneAndAReusedGateWorksAgain) {
  // Nothing is placed at the start, so both pooled gates are still idle and the order in which
  // they come out is known.
  Build({.seed = 15, .placeAtStart = false});
  LoadGame();
  GameObject* other = Pool()->GetObstacle(Ref<GameObject>(templates.hazards.InOrder()[0]), {0, 0, 10},
                                          Quaternion::Identity(), holder);
  GameObject* gate = Pool()->GetGate({0, 0, 40}, Quaternion::Identity(), holder);
  ASSERT_TRUE(other && gate);
  manager->ConfigureGate(gate, 20);

  // Where the crowd meets things: the gate's trigger first, the enemy zone behind it.
  auto* gateBox = gate->GetComponentInChildren<game::Gate>()->GetComponent<BoxCollider>();
  GameObject* zone = nullptr;
  for (Transform* child : gate->transform().children())
    if (child->gameObject().CompareTag("EnemyZone")) zone = &child->gameObject();
  ASSERT_TRUE(gateBox && zone);
  // The crowd runs towards larger z, so the nearest face of the zone must lie behind the far face
  // of the gate.
  EXPECT_GT(zone->GetComponent<BoxCollider>()->bounds().min().z, gateBox->bounds().max().z);
  EXPECT_GE(gateBox->bounds().extents.x * 2, 8.0f) << "road-wide: the crowd cannot go round it";

  // The crowd's rule for a touched gate: switch off the box colliders of the first two children of
  // the gate's parent, and hide the gate.
  GameObject& touched = gateBox->gameObject();
  // The gate has a parent of its own inside the pooled object. Directly under the pooled root the
  // rule could switch off the enemy zone; as the root itself it would reach the road holder's
  // children, such as the hazard put there first.
  Transform& parent = *touched.transform().parent();
  for (int i = 0; i < std::min(parent.childCount(), 2); ++i)
    if (auto* box = parent.GetChild(i)->gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
  touched.SetActive(false);
  EXPECT_TRUE(zone->activeInHierarchy()) << "the enemies are still there to fight";
  EXPECT_TRUE(zone->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(other->GetComponent<BoxCollider>()->enabled()) << "the road's other objects keep their triggers";

  // Next run: back to the pool, out again (behind the other idle gate), configured: taken as new.
  Pool()->ReturnObject(gate);
  // The pool is a queue: the returned gate goes behind the idle one, so the first call hands out
  // the other and the second this one.
  ASSERT_NE(Pool()->GetGate({0, 0, 60}, Quaternion::Identity(), holder), gate);
  GameObject* again = Pool()->GetGate({0, 0, 80}, Quaternion::Identity(), holder);
  ASSERT_EQ(again, gate);
  manager->ConfigureGate(again, 40);
  EXPECT_TRUE(touched.activeInHierarchy());
  // The hidden gate and its disabled collider have to be back, or the next crowd would run through
  // without a gain.
  EXPECT_TRUE(gateBox->enabled());
  EXPECT_EQ(again->GetComponentInChildren<game::EnemyManager>()->enemyCount.Value(), 40);
}

}  // namespace
