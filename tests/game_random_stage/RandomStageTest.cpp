// The game scene with its road filled by the random placement instead of a level, played as a
// run: the first scene's pool carries the single gate, the placement stands on the road in its
// order, the crowd takes a gate and meets its enemy group, and the run ends. Then crowdrun-sim
// --random-track as a person would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "../game_scenario/GameWorld.h"
#include "game/crowd/EnemyManager.h"
#include "game/stage/Gate.h"
#include "game/stage/TrackManager.h"

namespace {

using scenario::GameWorld;

// Runs the whole game on a drawn road and checks it at two levels: inside the process through
// GameWorld, and from outside by starting the simulator and reading its JSON. Boot fills the
// options, the save and the seed before the scenes are registered and the game is booted, then
// waits until the placement is done; placement and Gates read from the world that results. The
// seed makes a road repeatable, while a restart goes on drawing and gets another.
class RandomStageTest : public ::testing::Test {
 protected:
  GameWorld g;

  // The game entered directly, as the simulator does, with the random placement asked for.
  void Boot(int teamSize, uint64_t seed) {
    g.options.randomTrack = true;
    g.store.Save("stage", engine::SaveValue(int32_t{1}));
    g.store.Save("tesmSize", engine::SaveValue(int32_t{teamSize}));
    g.world = std::make_unique<engine::World>();
    engine::World& w = *g.world;
    w.time.fixedStep = GameWorld::kStep;
    w.saveStore = &g.store;
    w.resources.SetRoot(scenario::BuildAssets());
    w.input.screenSize = GameWorld::kScreen;
    w.input.safeArea = {0, 0, GameWorld::kScreen.x, GameWorld::kScreen.y};
    engine::Random::InitState(seed);
    content::RegisterGameScenes(w, g.options);
    content::BootGame(w);
    // placement() is null until the game scene is up, so both conditions are polled, for up to 30
    // seconds.
    ASSERT_TRUE(g.RunUntil([&] { return placement() && placement()->placed(); }, 30.0f));
  }
  game::TrackManager* placement() const { return g.world->FindObjectOfType<game::TrackManager>(true); }
  // The placed single gates, nearest first.
  std::vector<game::Gate*> Gates() const {
    std::vector<game::Gate*> all, placed;
    g.world->FindObjectsOfType(all);  // active ones: the pool's idle gates sleep
    for (game::Gate* gate : all)
      if (gate->transform().IsChildOf(*placement()->roadMeshHolder)) placed.push_back(gate);
    // Found objects come in no promised order along the road, and the tests take front() as the
    // gate the crowd meets first.
    std::sort(placed.begin(), placed.end(),
              [](game::Gate* a, game::Gate* b) { return a->transform().position().z < b->transform().position().z; });
    return placed;
  }
};

TEST_F(RandomStageTest, TheRoadCarriesThePlacementAndNoLevel) {
  Boot(30, 7);
  EXPECT_EQ(g.builder(), nullptr) << "one stage builder per road";
  EXPECT_TRUE(g.trackPool().gatePrefab) << "the first scene's pool was told the single gate";
  const game::TrackManager& m = *placement();
  ASSERT_EQ(m.gatePositions.size(), 2u);
  const float g1 = m.gatePositions[0].z - m.startLineZPosition, g2 = m.gatePositions[1].z - m.gatePositions[0].z;
  EXPECT_GE(g1, 20.0f);
  EXPECT_LE(g1, 30.0f);
  EXPECT_GE(g2, 50.0f);
  EXPECT_LE(g2, 70.0f);
  const std::vector<game::Gate*> gates = Gates();
  ASSERT_EQ(gates.size(), 2u);
  std::vector<int> groups;
  for (game::Gate* gate : gates) {
    // The gate sits two levels below the object the pool hands out, and the enemy group hangs
    // elsewhere under that object, so the search starts from there.
    auto* group = gate->transform().parent()->parent()->gameObject().GetComponentInChildren<game::EnemyManager>();
    ASSERT_NE(group, nullptr);
    groups.push_back(group->enemyCount.Value());
  }
  EXPECT_EQ(groups, (std::vector<int>{20, 40}));
  int hazards = 0;
  for (engine::Transform* child : m.roadMeshHolder->children()) hazards += child->gameObject().GetComponent<game::Obstacle>() != nullptr;
  EXPECT_GE(hazards, 3) << "every stretch has at least one hazard";
}

TEST_F(RandomStageTest, ARunTakesTheGateFightsItsGroupAndEnds) {
  Boot(60, 11);
  game::Gate* first = Gates().front();
  const int value = first->randomNumber;
  const engine::Ref<engine::GameObject> gateObject(first->gameObject());
  g.Tap();
  ASSERT_TRUE(g.game().State) << "the tap started the run";
  int before = g.count();
  ASSERT_TRUE(g.RunUntil([&] {
    // Hazards can cost units on the way, so the count is taken anew until the gate goes: before
    // ends as the crowd size just ahead of the gain.
    if (gateObject.get()->activeSelf()) before = g.count();
    return !gateObject.get()->activeSelf();
  }, 20.0f)) << "the crowd reached the road-wide gate";
  ASSERT_GT(before, 0);
  EXPECT_EQ(g.count(), before + value) << "a single gate is always an add gate";
  ASSERT_TRUE(g.RunUntil([&] { return g.crowd().Attack; }, 10.0f)) << "its enemy group stands behind it";
  EXPECT_FLOAT_EQ(g.game().Speed, 3.0f);
  ASSERT_TRUE(g.RunUntil([&] { return !g.game().State; }, 120.0f)) << "the run ends";
  EXPECT_TRUE(g.game().Finish || g.count() == 0);
}

TEST_F(RandomStageTest, ARestartPlacesAFreshRoadFromThePool) {
  Boot(30, 5);
  // A copy, because the restart replaces the manager that owns the list.
  const std::vector<engine::Vector3> firstRoad = placement()->gatePositions;
  g.game().ReStart();
  // One frame lets the restart take hold. Without it the wait could be met at once by the old
  // road, which is already placed.
  g.Frames(1);
  ASSERT_TRUE(g.RunUntil([&] { return placement() && placement()->placed(); }, 30.0f));
  EXPECT_EQ(Gates().size(), 2u) << "the returned gates were taken again, not added to";
  EXPECT_NE(placement()->gatePositions[0].z, firstRoad[0].z) << "the draws go on";
}

// ---- crowdrun-sim --random-track ----

std::string RunSim(const std::string& args, int& exitCode) {
  const std::string command = std::string(CROWDRUN_SIM_EXE) + " " + args + " 2>/dev/null";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  // Without a pipe the text is empty and exitCode keeps what the caller put in, which is why the
  // first call starts from -1.
  if (!pipe) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  // A simulator ended by a signal has no exit code and is reported as -1.
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(RandomTrackSim, PlaysRandomRoadsReproduciblyAndSaysSo) {
  if (std::string(CROWDRUN_SIM_EXE).empty()) GTEST_SKIP() << "crowdrun-sim is not part of this build";
  const std::string args = "--random-track --units 40 --runs 2 --seed 4 --bot random --json";
  int code = -1;
  // The last argument turns parse exceptions off; broken text gives a discarded value, which is
  // checked after the exit code.
  const nlohmann::json report = nlohmann::json::parse(RunSim(args, code), nullptr, false);
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["track"], "random");
  ASSERT_EQ(report["runs"].size(), 2u);
  for (const auto& run : report["runs"]) {
    EXPECT_NE(run["result"], "timeout") << "a random road is a run to its end";
    EXPECT_EQ(run["units_start"], 40);
  }
  EXPECT_NE(report["runs"][0]["state_hash"], report["runs"][1]["state_hash"]) << "a restart lays a new road";
  int again = -1;
  const nlohmann::json second = nlohmann::json::parse(RunSim(args, again), nullptr, false);
  // The second run is compared because it comes after a restart: a match there needs the same
  // draws through the first run as well.
  EXPECT_EQ(second["runs"][1]["state_hash"], report["runs"][1]["state_hash"]);
  const nlohmann::json level = nlohmann::json::parse(RunSim("--units 40 --seed 4 --json", code), nullptr, false);
  EXPECT_EQ(level["track"], "level");
}

}  // namespace
