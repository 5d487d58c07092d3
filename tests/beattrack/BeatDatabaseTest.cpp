// Reading the level database, the lookups, the enumerations and the settings record.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "TestLevels.h"
#include "beattrack/BeatTrack.h"

namespace beattrack {
namespace {

using test::ScriptedRandom;

TEST(beatDatabase, ReadsEveryFieldByExactKey) {
  // Holds unknown keys at three depths: "extra" in the root, "unknown" in a level and "Type" in a
  // beat. The empty warning list below shows that unknown keys are skipped silently.
  const char* json = R"({
    "schemaVersion": 3, "sourceProjectId": "proj", "extra": [1, 2],
    "runnerProfile": {"baseSpeed": 9.5, "timeToDistanceMode": "linear"},
    "levels": [{"level": 4, "duration": 45.5, "unknown": true, "beats": [
      {"id": "b1", "time": 2.5, "z": 16, "lane": "left", "intensity": "hi", "type": "choice_pair",
       "pattern": "p", "difficulty": 0.7, "duration": 1.5, "Type": "enemy"}]}]})";
  BeatJsonReport report;
  const auto db = BeatLevelDatabase::FromJson(json, &report);
  ASSERT_TRUE(db.has_value()) << report.error;
  EXPECT_TRUE(report.ok());
  EXPECT_TRUE(report.warnings.empty());
  EXPECT_EQ(db->schemaVersion, 3);
  EXPECT_EQ(db->sourceProjectId, "proj");
  ASSERT_TRUE(db->runnerProfile.has_value());
  EXPECT_FLOAT_EQ(db->runnerProfile->baseSpeed, 9.5f);
  EXPECT_EQ(db->runnerProfile->timeToDistanceMode, "linear");
  ASSERT_EQ(db->levels.size(), 1u);
  const BeatLevelData& level = db->levels[0];
  EXPECT_EQ(level.level, 4);
  EXPECT_FLOAT_EQ(level.duration, 45.5f);
  ASSERT_EQ(level.beats.size(), 1u);
  const BeatData& b = level.beats[0];
  EXPECT_EQ(b.id, "b1");
  EXPECT_FLOAT_EQ(b.time, 2.5f);
  EXPECT_FLOAT_EQ(b.z, 16.0f);
  EXPECT_EQ(b.lane, "left");
  EXPECT_EQ(b.intensity, "hi");
  EXPECT_EQ(b.type, "choice_pair");  // "Type" (other case) is a different, unknown key
  EXPECT_EQ(b.pattern, "p");
  EXPECT_FLOAT_EQ(b.difficulty, 0.7f);
  EXPECT_FLOAT_EQ(b.duration, 1.5f);
}

TEST(beatDatabase, AbsentKeysKeepTheirDefaults) {
  const auto db = BeatLevelDatabase::FromJson(R"({"runnerProfile": {}, "levels": [{}, {"beats": [{}]}]})");
  ASSERT_TRUE(db.has_value());
  EXPECT_EQ(db->schemaVersion, 0);
  // Text fields are optional, so an absent string can be told from an empty one. An absent number
  // simply reads as its default.
  EXPECT_FALSE(db->sourceProjectId.has_value());
  // An empty profile object still counts as a profile and receives default values. Leaving the key
  // out gives no profile at all, as the next test shows.
  ASSERT_TRUE(db->runnerProfile.has_value());
  EXPECT_FLOAT_EQ(db->runnerProfile->baseSpeed, 8.0f);  // a profile without baseSpeed has speed 8
  EXPECT_FALSE(db->runnerProfile->timeToDistanceMode.has_value());
  ASSERT_EQ(db->levels.size(), 2u);
  EXPECT_EQ(db->levels[0].level, 0);
  EXPECT_FLOAT_EQ(db->levels[0].duration, 0.0f);
  EXPECT_TRUE(db->levels[0].beats.empty());  // absent "beats": an empty list
  const BeatData& b = db->levels[1].beats[0];
  EXPECT_FALSE(b.id.has_value());
  EXPECT_FALSE(b.type.has_value());
  EXPECT_FLOAT_EQ(b.time, 0.0f);
  EXPECT_FLOAT_EQ(b.z, 0.0f);
}

TEST(beatDatabase, EmptyObjectHasNoProfileAndNoLevels) {
  const auto db = BeatLevelDatabase::FromJson("{}");
  ASSERT_TRUE(db.has_value());
  EXPECT_FALSE(db->runnerProfile.has_value());
  EXPECT_TRUE(db->levels.empty());
}

// A null is treated like an absent key and gives no warning, while a value of the wrong type keeps
// the default and adds one. A wrong field does not reject the database or its neighbours: the
// duration beside the bad level number is still read.
TEST(beatDatabase, NullsKeepDefaultsAndWrongTypesWarn) {
  BeatJsonReport report;
  const auto db = BeatLevelDatabase::FromJson(
      R"({"schemaVersion": null, "levels": [{"level": "one", "duration": 30, "beats": [{"time": "2", "type": 5}]}]})",
      &report);
  ASSERT_TRUE(db.has_value());
  EXPECT_EQ(db->schemaVersion, 0);
  EXPECT_EQ(db->levels[0].level, 0);
  EXPECT_FLOAT_EQ(db->levels[0].duration, 30.0f);
  // The string "2" is not converted to a number.
  EXPECT_FLOAT_EQ(db->levels[0].beats[0].time, 0.0f);
  EXPECT_FALSE(db->levels[0].beats[0].type.has_value());
  // Three warnings for "one", "2" and 5, none for the null. Each names the full path of its field,
  // with zero-based indexes.
  ASSERT_EQ(report.warnings.size(), 3u);
  EXPECT_NE(report.warnings[0].find("levels[0].level"), std::string::npos);
  EXPECT_NE(report.warnings[1].find("levels[0].beats[0].time"), std::string::npos);
  EXPECT_NE(report.warnings[2].find("levels[0].beats[0].type"), std::string::npos);
}

// The largest float is about 3.4028e38, so 3.4e38 fits while 1e39 and -1e40 become infinities of
// the matching sign with a warning each. The database is still returned. Compare the 1e999 case
// further down, which is too large even for a double and makes the whole text invalid.
TEST(beatDatabase, NumbersBeyondTheFloatRangeAreInfiniteAndReported) {
  BeatJsonReport report;
  const auto db = BeatLevelDatabase::FromJson(
      R"({"levels": [{"duration": 1e39, "beats": [{"time": -1e40, "z": 3.4e38}]}]})", &report);
  ASSERT_TRUE(db.has_value());
  EXPECT_TRUE(std::isinf(db->levels[0].duration) && db->levels[0].duration > 0);
  EXPECT_TRUE(std::isinf(db->levels[0].beats[0].time) && db->levels[0].beats[0].time < 0);
  EXPECT_FLOAT_EQ(db->levels[0].beats[0].z, 3.4e38f);  // just inside the range: read as is
  ASSERT_EQ(report.warnings.size(), 2u);
  // rfind with position 0 can match only at the start, so this checks that the message begins with
  // the field path.
  EXPECT_EQ(report.warnings[0].rfind("levels[0].duration: ", 0), 0u) << report.warnings[0];
  EXPECT_NE(report.warnings[0].find("outside the 32-bit float range"), std::string::npos);
  EXPECT_EQ(report.warnings[1].rfind("levels[0].beats[0].time: ", 0), 0u) << report.warnings[1];
}

// 3.0 is a whole number and is accepted. 2.5 has a fraction and 9999999999 does not fit in 32
// bits, so both leave the level at 0 and add a warning.
TEST(beatDatabase, IntegerFieldsAcceptWholeFloatsOnly) {
  BeatJsonReport report;
  const auto db = BeatLevelDatabase::FromJson(R"({"levels": [{"level": 3.0}, {"level": 2.5}, {"level": 9999999999}]})", &report);
  ASSERT_TRUE(db.has_value());
  EXPECT_EQ(db->levels[0].level, 3);
  EXPECT_EQ(db->levels[1].level, 0);
  EXPECT_EQ(db->levels[2].level, 0);
  EXPECT_EQ(report.warnings.size(), 2u);
}

// A text that must be refused and the place to be reported. Line and column both count from 1.
struct BadJsonCase {
  const char* name;
  const char* text;
  int line;
  int column;
};

class beatDatabaseBadJson : public ::testing::TestWithParam<BadJsonCase> {};

// The position is available both as numbers and as the prefix of the error text, and the two must
// agree. The reason field is checked separately and must not be empty.
TEST_P(beatDatabaseBadJson, GivesNoDatabaseAndNamesLineAndColumn) {
  BeatJsonReport report;
  const auto db = BeatLevelDatabase::FromJson(GetParam().text, &report);
  EXPECT_FALSE(db.has_value());
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(report.line, GetParam().line);
  EXPECT_EQ(report.column, GetParam().column);
  EXPECT_EQ(report.error.rfind("line " + std::to_string(GetParam().line) + ", column " +
                                   std::to_string(GetParam().column) + ": ", 0),
            0u)
      << report.error;
  EXPECT_FALSE(report.reason.empty());
}

// The column is where reading fails, not where the token starts, except for the number out of
// range. In "{} trailing" the letters t and r could still begin "true", so the fault is the a at
// column 6. In "01" it is the 1 at column 7. In TooDeep the object is level 1 and the bracket at
// column 12 is level 2, so level 65 falls on column 75.
INSTANTIATE_TEST_SUITE_P(Cases, beatDatabaseBadJson,
                         ::testing::Values(BadJsonCase{"Empty", "", 1, 1}, BadJsonCase{"DoubleComma", "{\"levels\": [1,\n 2,, 3]}", 2, 4},
                                           BadJsonCase{"MissingComma", "{\n\"a\": 1\n\"b\": 2}", 3, 3},
                                           BadJsonCase{"Truncated", "{\"levels\": [", 1, 13}, BadJsonCase{"RootArray", "[1, 2]", 1, 1},
                                           BadJsonCase{"RootString", "\"text\"", 1, 1}, BadJsonCase{"Trailing", "{} trailing", 1, 6},
                                           // A fault at the end of a line is on that line, not at column 0 of the next.
                                           BadJsonCase{"NewlineInString", "{\"a\": \"abc\n\"}", 1, 11},
                                           BadJsonCase{"LeadingZero", "{\n\"a\": 01\n}", 2, 7},
                                           // Out of range is reported where the number starts.
                                           BadJsonCase{"NumberTooLarge", "{\"levels\": [\n  {\"level\": 1,\n   \"duration\": 1e999}]}", 3, 16},
                                           BadJsonCase{"TooDeep", "{\"levels\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", 1, 75}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(beatDatabase, TheRefusalsSayWhatWasRefused) {
  // One report serves all the calls in this test, so each refusal has to replace the reason left
  // by the one before.
  BeatJsonReport report;
  EXPECT_FALSE(BeatLevelDatabase::FromJson("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", &report));
  EXPECT_EQ(report.reason, "arrays and objects nested deeper than 64 levels");
  // With brackets only, column and depth are equal, so the first bracket beyond the limit of 64 is
  // at column 65.
  EXPECT_EQ(report.column, 65);
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(BeatLevelDatabase::FromJson("{\"id\": \"" + std::string(200, '[') + "\"}", &report)) << report.error;

  // One byte over the limit. Blank text would be refused anyway, so the reason is checked to show
  // that the size was the cause.
  const std::string huge(BeatLevelDatabase::kMaxJsonBytes + 1, ' ');
  EXPECT_FALSE(BeatLevelDatabase::FromJson(huge, &report));
  EXPECT_NE(report.reason.find("may be at most 16777216 bytes"), std::string::npos) << report.reason;

  // An unterminated string of a megabyte is not quoted whole in the message.
  const std::string open = "{\"levels\": \"" + std::string(1 << 20, 'x');
  EXPECT_FALSE(BeatLevelDatabase::FromJson(open, &report));
  // The string holds 1048576 characters, so this bound holds only if the quoted part is cut short
  // and the rest given as a count.
  EXPECT_LT(report.error.size(), 300u);
  EXPECT_NE(report.reason.find("more bytes)"), std::string::npos) << report.reason;
}

// nlohmann takes a NUL for the end of the text: a good database followed by "\0garbage" read as
// valid, and the tool passed it.
TEST(beatDatabase, ANulByteMakesTheTextInvalidWhereverItIs) {
  const std::string good = R"({"levels": [{"level": 1, "duration": 9, "beats": []}]})";
  // The explicit lengths 8 and 18 are needed because a string built from a plain literal would end
  // at the first NUL and drop the very byte under test.
  for (const std::string& text : {good + std::string("\0garbage", 8), std::string("{\n  \"le\0vels\": []}", 18)}) {
    BeatJsonReport report;
    EXPECT_FALSE(BeatLevelDatabase::FromJson(text, &report).has_value());
    EXPECT_NE(report.reason.find("NUL"), std::string::npos) << report.reason;
    const size_t nul = text.find('\0');
    // The line begins after the last newline before the NUL, or at 0 when there is none. In the
    // second text the newline is at index 1 and the NUL at index 7, so the line starts at 2 and
    // the column is 6.
    const size_t lineStart = text.rfind('\n', nul) == std::string::npos ? 0 : text.rfind('\n', nul) + 1;
    EXPECT_EQ(report.column, static_cast<int>(nul - lineStart) + 1);
  }
}

// The cap limits only the messages. All 5000 beats are still read, each with its time left at the
// default.
TEST(beatDatabase, WarningsStopAtACapAndCountTheRest) {
  std::string text = R"({"levels": [{"level": 1, "beats": [)";
  for (int i = 0; i < 5000; ++i) text += std::string(i ? "," : "") + R"({"time": "late"})";
  text += "]}]}";
  BeatJsonReport report;
  const auto db = BeatLevelDatabase::FromJson(text, &report);
  ASSERT_TRUE(db.has_value());
  EXPECT_EQ(db->levels[0].beats.size(), 5000u);
  EXPECT_EQ(report.warnings.size(), BeatJsonReport::kMaxWarnings);
  EXPECT_EQ(report.warningsNotShown, 5000u - BeatJsonReport::kMaxWarnings);
  // The last message kept is for beat 99, so the first 100 faults are stored in document order and
  // the other 4900 are only counted.
  EXPECT_EQ(report.warnings.back().rfind("levels[0].beats[99].time: ", 0), 0u) << report.warnings.back();
}

// Both outcomes run without a report, because the failing path is the one that would write an
// error into it.
TEST(beatDatabase, NullReportIsAllowed) {
  EXPECT_FALSE(BeatLevelDatabase::FromJson("{", nullptr).has_value());
  EXPECT_TRUE(BeatLevelDatabase::FromJson("{}", nullptr).has_value());
}

// Builds a database whose levels carry the given numbers in the given order. Number and array
// position are independent, which the lookup tests rely on.
BeatLevelDatabase Numbered(std::vector<int> numbers) {
  BeatLevelDatabase db;
  for (int n : numbers) db.levels.push_back(test::Level(10, {}, n));
  return db;
}

struct LookupCase {
  const char* name;
  std::vector<int> numbers;
  int stage;
  // Because 0 stands for no result, a case cannot expect a level that is itself numbered 0.
  int expectedLevel;  // 0: none
};

class beatDatabaseGetLevel : public ::testing::TestWithParam<LookupCase> {};

// The cases follow one rule: the wanted number is (stage - 1) rem the count of levels, plus 1, and
// the level carrying that number is returned. With ten levels, stage 12 gives 11 rem 10 plus 1,
// which is 2. No level with that number means null, not the nearest one.
TEST_P(beatDatabaseGetLevel, MapsStageToLevel) {
  const BeatLevelDatabase db = Numbered(GetParam().numbers);
  const BeatLevelData* level = db.GetLevel(GetParam().stage);
  if (GetParam().expectedLevel == 0) {
    EXPECT_EQ(level, nullptr);
  } else {
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->level, GetParam().expectedLevel);
  }
}

const std::vector<int> kOneToTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// Ten levels with number 1 missing. Stages 1, 11 and 21 all ask for level 1 and find nothing, and
// level 11 is never reached because the wanted number stops at the count of 10.
const std::vector<int> kTwoToEleven = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The smallest stage guards the subtraction: in 32 bits, stage - 1 would overflow, and a wrapped
// 2147483647 would ask for level 8, which exists. With the true value the remainder is -9 and the
// wanted number -8, so nothing is found. The largest stage gives 2147483646 rem 10 plus 1, which
// is 7.
INSTANTIATE_TEST_SUITE_P(Cases, beatDatabaseGetLevel,
    ::testing::Values(LookupCase{"TenStage1", kOneToTen, 1, 1}, LookupCase{"TenStage10", kOneToTen, 10, 10}, LookupCase{"TenStage11Cycles", kOneToTen, 11, 1},
                      LookupCase{"TenStage12Cycles", kOneToTen, 12, 2}, LookupCase{"TenStage30", kOneToTen, 30, 10},
                      LookupCase{"GapStage1", kTwoToEleven, 1, 0}, LookupCase{"GapStage11", kTwoToEleven, 11, 0}, LookupCase{"GapStage21", kTwoToEleven, 21, 0},
                      LookupCase{"GapStage10", kTwoToEleven, 10, 10},
                      // rem truncates toward zero: stage 0 asks for level 0, stage -9 for level 1
                      LookupCase{"Stage0", kOneToTen, 0, 0}, LookupCase{"StageMinus9", kOneToTen, -9, 1}, LookupCase{"OneLevelStage0", {1}, 0, 1},
                      LookupCase{"StageInt32Min", kOneToTen, INT32_MIN, 0}, LookupCase{"StageInt32Max", kOneToTen, INT32_MAX, 7},
                      LookupCase{"NoLevels", {}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(beatDatabase, DuplicateNumbersReturnTheEarlierLevel) {
  // The two levels numbered 2 are told apart only by the durations set below.
  BeatLevelDatabase db = Numbered({1, 2, 2});
  db.levels[1].duration = 11;
  db.levels[2].duration = 22;
  ASSERT_NE(db.GetLevel(2), nullptr);
  EXPECT_FLOAT_EQ(db.GetLevel(2)->duration, 11.0f);
}

// The drawn value is a position in the array, not a level number: 2 picks the third entry,
// numbered 9, and 0 picks the first, numbered 7.
TEST(beatDatabase, GetRandomLevelDrawsAnArrayIndex) {
  BeatLevelDatabase db = Numbered({7, 3, 9});
  ScriptedRandom random({2, 0});
  EXPECT_EQ(db.GetRandomLevel(random)->level, 9);
  EXPECT_EQ(db.GetRandomLevel(random)->level, 7);
  ASSERT_EQ(random.calls.size(), 2u);
  // The generator is asked with 0 and the count of levels.
  EXPECT_EQ(random.calls[0], std::make_pair(0, 3));
  BeatLevelDatabase empty;
  EXPECT_EQ(empty.GetRandomLevel(random), nullptr);
  EXPECT_EQ(empty.GetLevel(1), nullptr);
  // An empty database leaves the generator untouched, so the sequence seen by later draws does not
  // shift.
  EXPECT_EQ(random.calls.size(), 2u);  // no draw without levels
}

TEST(beatDatabase, GetRandomLevelReachesEveryLevel) {
  BeatLevelDatabase db = Numbered({1, 2, 3, 4});
  // The fixed seed makes the 200 draws the same on every run, so the test cannot pass or fail by
  // chance.
  DeterministicBeatRandom random(5);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(db.GetRandomLevel(random)->level);
  EXPECT_EQ(seen.size(), 4u);
}

// Pins the numeric values, so inserting or reordering an enumerator before one of them fails here.
// Code that stores or casts these numbers would otherwise change meaning without an error.
TEST(beatEnums, NumericValuesAndNames) {
  EXPECT_EQ(static_cast<int>(BeatSpawnKind::GateChoice), 0);
  EXPECT_EQ(static_cast<int>(BeatSpawnKind::ObstacleWithCoin), 5);
  EXPECT_EQ(static_cast<int>(BeatSpawnKind::Rest), 6);
  EXPECT_EQ(static_cast<int>(BeatLane::Center), 0);
  EXPECT_EQ(static_cast<int>(BeatLane::Left), 1);
  EXPECT_EQ(static_cast<int>(BeatLane::Right), 2);
  EXPECT_EQ(static_cast<int>(ObstacleBeatPrefab::HammerRight), 6);
  EXPECT_EQ(static_cast<int>(ObstacleBeatPrefab::CactusWithJumpPadFull), 10);
  EXPECT_EQ(static_cast<int>(ObstacleBeatPrefab::SideSpine), 12);
  EXPECT_EQ(ToString(BeatSpawnKind::EnemyEncounter), "EnemyEncounter");
  EXPECT_EQ(ToString(BeatLane::Right), "Right");
  EXPECT_EQ(ToString(ObstacleBeatPrefab::SawBladeAround), "SawBladeAround");
  // A number outside the enumeration gets a fallback name.
  EXPECT_EQ(ToString(static_cast<BeatSpawnKind>(42)), "Unknown");
  // Covers every value from 0 to 12, so each prefab name must be distinct and parse back to the
  // value it came from.
  for (int v = 0; v <= 12; ++v) {
    const auto p = static_cast<ObstacleBeatPrefab>(v);
    EXPECT_EQ(ParseObstacleBeatPrefab(ToString(p)), p);
  }
  EXPECT_EQ(ParseBeatSpawnKind("Rest"), BeatSpawnKind::Rest);
  // Enumerator names are matched with case: "Left" is the name, "left" is not.
  EXPECT_EQ(ParseBeatLane("left"), std::nullopt);
}

TEST(beatLayoutSettings, DefaultsAndFieldsByName) {
  const BeatLayoutSettings& d = BeatLayoutSettings::Default();
  EXPECT_FLOAT_EQ(d.coinMergeSeconds, 0.5f);
  EXPECT_FLOAT_EQ(d.coinMergeSourceZ, 4.0f);
  EXPECT_FLOAT_EQ(d.jumpPadFullChance, 0.5f);
  EXPECT_FLOAT_EQ(d.riskyMinZSpacing, 24.0f);
  EXPECT_FLOAT_EQ(d.closeGateMinZSpacing, 6.0f);
  EXPECT_FLOAT_EQ(d.spawnZOffset, -4.0f);
  EXPECT_FLOAT_EQ(d.minSpawnDistanceFromStart, 2.0f);
  EXPECT_FLOAT_EQ(d.sideClusterObstacleChance, 0.0f);
  EXPECT_FLOAT_EQ(d.sideClusterFootprintZ, 6.8f);
  // Default() gives a const reference, so changes are made on a copy.
  BeatLayoutSettings s = d;
  EXPECT_TRUE(SetBeatLayoutSettingsField(s, "riskyMinZSpacing", 30));
  EXPECT_FLOAT_EQ(s.riskyMinZSpacing, 30.0f);
  // An unknown name, here one with a different first letter, returns false, so a misspelled
  // setting can be noticed.
  EXPECT_FALSE(SetBeatLayoutSettingsField(s, "RiskyMinZSpacing", 1));
  // The list has the same nine fields whose defaults are checked above. A new setting changes this
  // count, and the two name checks pin the first and last positions.
  EXPECT_EQ(BeatLayoutSettingsFields().size(), 9u);
  EXPECT_EQ(BeatLayoutSettingsFields()[0].name, "coinMergeSeconds");
  EXPECT_EQ(BeatLayoutSettingsFields()[8].name, "sideClusterFootprintZ");
}

// Classification is exact, so "Obstacle" is Other, and so is a beat without a type. The separate
// case-insensitive match returns the known lower-case spelling, which can serve to suggest what
// was meant.
TEST(beatTypeNames, ExactAndCaseInsensitiveMatches) {
  EXPECT_EQ(ClassifyBeatType("obstacle"), BeatType::Obstacle);
  EXPECT_EQ(ClassifyBeatType("Obstacle"), BeatType::Other);
  EXPECT_EQ(ClassifyBeatType(std::optional<std::string>()), BeatType::Other);
  EXPECT_EQ(ClassifyBeatType("notobstacle"), BeatType::NotObstacle);
  EXPECT_EQ(CaseInsensitiveBeatTypeMatch("Hazard_Combo"), "hazard_combo");
  EXPECT_EQ(CaseInsensitiveBeatTypeMatch("coin"), std::nullopt);
  EXPECT_EQ(CaseInsensitiveBeatTypeMatch("coins"), std::nullopt);
  EXPECT_EQ(KnownBeatTypes().size(), 13u);
}

// Comparing whole vectors pins the order of the types as well as their membership.
TEST(beatTypeNames, ObstacleTypesAreTheSixHazardTypes) {
  const std::vector<std::string_view> expected = {"obstacle",       "sideobstacle",     "straightobstacle",
                                                  "circleobstacle", "bothsideobstacle", "hazard_combo"};
  const auto& types = BeatTrackLayout::ObstacleTypes();
  EXPECT_EQ(std::vector<std::string_view>(types.begin(), types.end()), expected);
  // The builder's classified test agrees with the set, over every known type.
  for (std::string_view known : KnownBeatTypes()) {
    // The check works both ways: a type that is in the set but not classified as an obstacle
    // fails, and so does the reverse.
    const bool member = std::find(types.begin(), types.end(), known) != types.end();
    EXPECT_EQ(IsObstacleType(ClassifyBeatType(known)), member) << known;
  }
}

}  // namespace
}  // namespace beattrack
