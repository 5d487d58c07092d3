// The shipped level database: it passes `check`, it has the shape the game needs, and a golden
// layout of one level with a fixed seed, so that a change to the layout rules shows.
//
// To accept an intended change of the rules, regenerate the golden file:
//   CROWDRUN_UPDATE_GOLDEN=1 ctest -R beat
// and commit it together with the rule change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "CheckCommand.h"
#include "DatabaseFile.h"
#include "LayoutCommand.h"
#include "ToolRunner.h"
#include "beattrack/BeatTrack.h"

namespace beattrack {
namespace {

const BeatLevelDatabase& Shipped() {
  static const BeatLevelDatabase db = [] {
    const auto file = beatlayout::ReadFile(test::ShippedDatabase(), BeatLevelDatabase::kMaxJsonBytes);
    if (!file.text) return BeatLevelDatabase{};
    BeatJsonReport report;
    auto parsed = BeatLevelDatabase::FromJson(*file.text, &report);
    return parsed ? *parsed : BeatLevelDatabase{};
  }();
  return db;
}

TEST(beatShippedLevels, PassesCheck) {
  const auto loaded = beatlayout::LoadDatabase(test::ShippedDatabase());
  ASSERT_TRUE(loaded.unreadable.empty()) << test::ShippedDatabase() << ": " << loaded.unreadable;
  ASSERT_TRUE(loaded.database.has_value()) << loaded.report.error;
  const auto problems = beatlayout::CheckDatabase(*loaded.database, loaded.report);
  for (const auto& p : problems) ADD_FAILURE() << p;
  const auto r = test::RunTool("check " + test::Quote(test::ShippedDatabase()));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST(beatShippedLevels, ThirtyLevelsForThirtyStages) {
  const BeatLevelDatabase& db = Shipped();
  ASSERT_EQ(db.levels.size(), 30u);
  ASSERT_TRUE(db.runnerProfile.has_value());
  EXPECT_GT(db.runnerProfile->baseSpeed, 0.0f);
  for (int stage = 1; stage <= 30; ++stage) {
    const BeatLevelData* level = db.GetLevel(stage);
    ASSERT_NE(level, nullptr) << stage;
    EXPECT_EQ(level->level, stage);
    EXPECT_GE(level->duration, 25.0f);
    EXPECT_LE(level->duration, 60.0f);
  }
}

// The pool budgets and the playability rules a designer keeps.
TEST(beatShippedLevels, DesignRules) {
  for (const BeatLevelData& level : Shipped().levels) {
    SCOPED_TRACE("level " + std::to_string(level.level));
    DeterministicBeatRandom random(level.level);
    BeatLayoutSettings s;
    s.sideClusterObstacleChance = 0.7f;  // the most side clusters the game ever asks for
    const float speed = Shipped().runnerProfile->baseSpeed;
    const float finish = 400, start = finish - speed * level.duration - 12;
    const auto requests = BeatTrackLayout::Build(level, start, finish, s, random);
    int gates = 0, enemies = 0, clusters = 0;
    bool firstRiskyIsGate = true, seenRisky = false;
    for (const auto& r : requests) {
      gates += r.kind == BeatSpawnKind::GateChoice;
      enemies += r.kind == BeatSpawnKind::EnemyEncounter;
      clusters += r.kind == BeatSpawnKind::CoinManager || r.kind == BeatSpawnKind::ObstacleWithCoin;
      if (BeatTrackLayout::IsRisky(r.kind) && !seenRisky) {
        firstRiskyIsGate = r.kind == BeatSpawnKind::GateChoice;
        seenRisky = true;
      }
      // Designed times already keep the spacing: the spacing pass moves nothing on the game's road.
      const float designed = std::max(BeatTrackLayout::ToTrackZ(level, r.time, start, finish) + s.spawnZOffset,
                                      start + s.minSpawnDistanceFromStart);
      EXPECT_NEAR(r.z, designed, 1e-3f) << r.sourceBeatId.value_or("?");
    }
    EXPECT_TRUE(firstRiskyIsGate);
    EXPECT_LE(gates, 12);
    EXPECT_LE(enemies, 6);
    EXPECT_LE(clusters, 20);
    EXPECT_GE(clusters, 1);
    EXPECT_LE(BeatTrackLayout::EstimateRequiredTrackLength(&level, s), speed * level.duration);
    if (level.level <= 3) {
      EXPECT_EQ(enemies, 0);
    }
  }
}

TEST(beatShippedLevels, HazardTypesAreIntroducedOneAtATime) {
  std::set<BeatType> seen;
  for (int stage = 1; stage <= 30; ++stage) {
    std::set<BeatType> fresh;
    for (const BeatData& b : Shipped().GetLevel(stage)->beats) {
      const BeatType t = ClassifyBeatType(b.type);
      if (IsObstacleType(t) && !seen.count(t)) fresh.insert(t);
    }
    EXPECT_LE(fresh.size(), 1u) << "level " << stage;
    seen.insert(fresh.begin(), fresh.end());
  }
  EXPECT_EQ(seen.size(), 6u);  // every hazard type appears somewhere
}

// Level 22 with seed 42 on the tool's default road, with side clusters possible: every kind of
// request, hazard choice and coin lane rule appears in it.
TEST(beatShippedLevels, GoldenLayout) {
  const BeatLevelData* level = Shipped().GetLevel(22);
  ASSERT_NE(level, nullptr);
  BeatLayoutSettings s;
  s.sideClusterObstacleChance = 0.5f;
  DeterministicBeatRandom random(42);
  const std::string got = beatlayout::RequestsToJson(BeatTrackLayout::Build(level, 0, 500, s, random));
  const std::string path = std::string(BEATTRACK_GOLDEN_DIR) + "/level22_seed42.json";
  if (const char* update = std::getenv("CROWDRUN_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(path, std::ios::binary) << got;
    GTEST_SKIP() << "golden file rewritten: " << path;
  }
  const std::string expected = test::ReadText(path);
  ASSERT_FALSE(expected.empty()) << "missing golden file " << path;
  EXPECT_EQ(got, expected) << "the layout of level 22 (seed 42) changed; if the rule change is intended, "
                              "regenerate with CROWDRUN_UPDATE_GOLDEN=1";
  // The tool prints the same layout.
  const auto r = test::RunTool("layout " + test::Quote(test::ShippedDatabase()) +
                               " --stage 22 --seed 42 --set sideClusterObstacleChance=0.5 --json");
  EXPECT_EQ(r.out, expected);
}

}  // namespace
}  // namespace beattrack
