/*
 * Checks how results per stage are stored and turned into a success rate and a jump pad chance.
 * Results are appended as '1' or '0' to a string under the stage's key, and the rate is the share
 * of '1' in it. The tests write through the game's static methods, then look either at the raw
 * store or at the computed numbers. A booted world is needed for saving, since the history goes
 * through the save cache; the last test shows the defaults without one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FlowWorld.h"
#include "game/stage/AdaptiveHazardDifficulty.h"

using engine::LogCapture;
using engine::LogLevel;
using game::AdaptiveHazardDifficulty;

namespace {

struct AdaptiveHazardDifficultyTest : ::testing::Test {
  flowtest::FlowWorld game;
  void SetUp() override { game.Boot(); }
  // Reads the store itself and not the cache, so a match proves that the result was really
  // written. A missing key gives nullopt; a value of another type would throw from std::get.
  std::optional<std::string> Stored(const std::string& key) {
    auto r = game.store.Load(key, "SaveFile.disk");
    if (!r.value) return std::nullopt;
    return std::get<std::string>(*r.value);
  }
};

}  // namespace

TEST_F(AdaptiveHazardDifficultyTest, KeyIsThePrefixAndTheStageWithStagesBelowOneSharingStageOne) {
  EXPECT_EQ(AdaptiveHazardDifficulty::GetKey(7), "adaptiveHazardHistory_stage_7");
  EXPECT_EQ(AdaptiveHazardDifficulty::GetKey(12), "adaptiveHazardHistory_stage_12");
  EXPECT_EQ(AdaptiveHazardDifficulty::GetKey(1), "adaptiveHazardHistory_stage_1");
  EXPECT_EQ(AdaptiveHazardDifficulty::GetKey(0), "adaptiveHazardHistory_stage_1");
  EXPECT_EQ(AdaptiveHazardDifficulty::GetKey(-3), "adaptiveHazardHistory_stage_1");

  // Both calls land in stage one's history, as '1' then '0', and no key for stage 0 may appear.
  AdaptiveHazardDifficulty::RecordResult(0, true);
  AdaptiveHazardDifficulty::RecordResult(-3, false);
  EXPECT_EQ(Stored("adaptiveHazardHistory_stage_1"), "10");
  EXPECT_FALSE(Stored("adaptiveHazardHistory_stage_0"));
}

TEST_F(AdaptiveHazardDifficultyTest, AFinishSucceedsOnlyAboveOneHundredTwentyUnits) {
  // 120 is the last failing count and 121 the first that succeeds. The stored string grows at its
  // right end.
  AdaptiveHazardDifficulty::RecordFinishResult(3, 120);
  EXPECT_EQ(Stored("adaptiveHazardHistory_stage_3"), "0");
  AdaptiveHazardDifficulty::RecordFinishResult(3, 121);
  EXPECT_EQ(Stored("adaptiveHazardHistory_stage_3"), "01");
  AdaptiveHazardDifficulty::RecordFinishResult(3, 0);
  EXPECT_EQ(Stored("adaptiveHazardHistory_stage_3"), "010");
  // Other stages keep their own history.
  EXPECT_FALSE(Stored("adaptiveHazardHistory_stage_4"));
}

TEST_F(AdaptiveHazardDifficultyTest, OnlyTheLastTenResultsRemainInOrder) {
  const std::string runs = "110100111010";  // twelve runs, oldest first
  for (char r : runs) AdaptiveHazardDifficulty::RecordResult(6, r == '1');
  // Twelve results leave ten: the two oldest fall off the front, which leaves "0100111010".
  EXPECT_EQ(Stored("adaptiveHazardHistory_stage_6"), runs.substr(2));
  EXPECT_EQ(AdaptiveHazardDifficulty::LoadHistory(6), runs.substr(2));
}

struct RateCase {
  const char* name;
  int stage;
  const char* stored;  // nullptr: never recorded
  float rate;
  bool hasHistory;
  float fullChance;
};

class SuccessRateTable : public AdaptiveHazardDifficultyTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(SuccessRateTable, RateHistoryFlagAndJumpPadChance) {
  const RateCase c = GetParam();
  if (c.stored) game::DiskCacheManager::Instance()->Save(AdaptiveHazardDifficulty::GetKey(c.stage), std::string(c.stored));
  // Starts as the opposite of the expected flag, so the check fails if GetSuccessRate leaves it
  // untouched.
  bool hasHistory = !c.hasHistory;
  EXPECT_FLOAT_EQ(AdaptiveHazardDifficulty::GetSuccessRate(c.stage, hasHistory), c.rate);
  EXPECT_EQ(hasHistory, c.hasHistory);
  EXPECT_NEAR(AdaptiveHazardDifficulty::GetJumpPadFullChance(c.stage), c.fullChance, 1e-6f);
}

// With a history the chance is 0.85 − 0.6 × rate, from 0.85 when all runs failed down to 0.25 when
// all were won. Without one it is a flat 0.5, not the 0.55 that a rate of 0.5 would give.
// Characters other than '0' and '1' don't count: "1x0?1" is two wins in three.
INSTANTIATE_TEST_SUITE_P(
    Histories, SuccessRateTable,
    ::testing::Values(RateCase{"ThreeOfFour", 4, "1101", 0.75f, true, 0.4f},  // 0.85 − 0.6 × 0.75
                      RateCase{"NeverRecorded", 4, nullptr, 0.5f, false, 0.5f},
                      RateCase{"RecordedEmpty", 4, "", 0.5f, false, 0.5f},
                      RateCase{"StageOneIgnoresItsHistory", 1, "1111111111", 0.0f, true, 0.85f},
                      RateCase{"StageZeroIsStageOne", 0, nullptr, 0.0f, true, 0.85f},
                      RateCase{"AllFailed", 5, "0000", 0.0f, true, 0.85f},
                      RateCase{"AllWon", 5, "1111111111", 1.0f, true, 0.25f},
                      RateCase{"JunkIgnored", 8, "1x0?1", 2.0f / 3.0f, true, 0.85f - 0.6f * (2.0f / 3.0f)},
                      RateCase{"OnlyJunk", 8, "abc", 0.5f, false, 0.5f}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST_F(AdaptiveHazardDifficultyTest, HistoryOutlivesTheWorldAndIsReadFromTheSaveFile) {
  AdaptiveHazardDifficulty::RecordFinishResult(2, 200);
  AdaptiveHazardDifficulty::RecordFinishResult(2, 40);
  AdaptiveHazardDifficulty::RecordFinishResult(2, 150);
  // Only the store survives Boot; the world and its save cache are built anew, so the history
  // "101" must come from saved data.
  game.Boot();  // a new process on the same save file
  bool hasHistory = false;
  EXPECT_FLOAT_EQ(AdaptiveHazardDifficulty::GetSuccessRate(2, hasHistory), 2.0f / 3.0f);
  EXPECT_TRUE(hasHistory);
  AdaptiveHazardDifficulty::RecordFinishResult(2, 121);
  EXPECT_EQ(Stored("adaptiveHazardHistory_stage_2"), "1011");
}

TEST(AdaptiveHazardDifficultyWithoutCache, ReadsEmptyAndDropsWritesWithAWarning) {
  engine::World world;  // no save cache anywhere
  LogCapture log;
  AdaptiveHazardDifficulty::RecordResult(4, true);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "AdaptiveHazardDifficulty: DiskCacheManager not found, result not saved."));
  bool hasHistory = true;
  EXPECT_FLOAT_EQ(AdaptiveHazardDifficulty::GetSuccessRate(4, hasHistory), 0.5f);
  EXPECT_FALSE(hasHistory);
  EXPECT_FLOAT_EQ(AdaptiveHazardDifficulty::GetJumpPadFullChance(4), 0.5f);
  // Stage one has a fixed rate of 0, so its chance needs no history and stays 0.85 even without a
  // cache.
  EXPECT_FLOAT_EQ(AdaptiveHazardDifficulty::GetJumpPadFullChance(1), 0.85f);
}
