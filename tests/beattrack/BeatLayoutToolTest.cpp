// End-to-end runs of the beatlayout tool on hand-made databases: exit codes, output shapes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Plot.h"
#include "Svg.h"
#include "TestLevels.h"
#include "ToolRunner.h"
#include "beattrack/BeatTrack.h"

namespace beattrack {
namespace {

using test::Quote;
using test::RunTool;
using test::WriteTemp;

// Shared by the layout, estimate and plot tests, so changing a time or type shifts their expected
// numbers. Level 2 is stored before level 1 on purpose of lookup: code that picked a level by
// array position would return beat x for stage 1. Each z is the time at speed 8, rounded: 10.3 s
// gives 82.
const char* kSmallDb = R"({"runnerProfile": {"baseSpeed": 8}, "levels": [
  {"level": 2, "duration": 30, "beats": [{"id": "x", "time": 3, "z": 24, "type": "enemy"},
                                         {"id": "f", "time": 30, "z": 240, "type": "finish"}]},
  {"level": 1, "duration": 40, "beats": [
    {"id": "g1", "time": 2, "z": 16, "type": "choice_pair"},
    {"id": "o1", "time": 10, "z": 80, "type": "obstacle"},
    {"id": "c1", "time": 10.3, "z": 82, "type": "coin"},
    {"id": "h1", "time": 16, "z": 128, "type": "hazard_combo"},
    {"id": "p1", "time": 22, "z": 176, "type": "bothsideobstacle"},
    {"id": "e1", "time": 28, "z": 224, "type": "enemy"},
    {"id": "r1", "time": 33, "z": 264, "type": "reward"},
    {"id": "f1", "time": 36, "z": 288, "type": "finish"}]}]})";

TEST(beatLayoutTool, CheckPassesAGoodDatabase) {
  const auto r = RunTool("check " + Quote(WriteTemp("good.json", kSmallDb)));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // The count covers both levels and includes the finish beats: 2 in level 2 plus 8 in level 1
  // make 10.
  EXPECT_NE(r.out.find("ok (2 levels, 10 beats)"), std::string::npos) << r.out;
}

// Three level entries hold nine separate problems, and one bad value can cause two of them: the
// string duration of levels[2] is reported as a type mismatch and again as duration 0, the value
// left after reading fails.
TEST(beatLayoutTool, CheckListsEveryProblemOnItsOwnLine) {
  const char* db = R"({"levels": [
    {"level": 1, "duration": 30, "beats": [{"id": "a", "time": 1, "type": "Obstacle"},
                                           {"id": "b", "time": 2, "type": "spikes"},
                                           {"id": "c", "time": 3},
                                           {"id": "f", "time": 20, "type": "finish"},
                                           {"id": "late", "time": 25, "type": "coin"}]},
    {"level": 3, "duration": 30, "beats": [{"id": "g", "time": 1, "type": "good_gate"}]},
    {"level": 3, "duration": "long", "beats": [{"id": "f", "time": 1, "type": "finish"}]}]})";
  const auto r = RunTool("check " + Quote(WriteTemp("bad.json", db)));
  EXPECT_EQ(r.exitCode, 1);
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Matches a piece of text within a single line, so a message broken over two lines would not be
  // found. The order of the lines is left open.
  auto has = [&](const std::string& text) {
    for (const auto& l : lines) if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("levels[2].duration: expected a number, got string")) << r.out;
  EXPECT_TRUE(has("level 3 appears 2 times (levels[1], levels[2])")) << r.out;
  EXPECT_TRUE(has("level 2 is missing")) << r.out;
  EXPECT_TRUE(has("beat \"a\" (levels[0].beats[0]): unknown type \"Obstacle\"; did you mean \"obstacle\"?")) << r.out;
  EXPECT_TRUE(has("beat \"b\" (levels[0].beats[1]): unknown type \"spikes\"; it produces nothing")) << r.out;
  // A suggestion belongs to a type close to a known one, such as "Obstacle", which differs in case
  // only. "spikes" resembles none, so its line must stop at saying that it produces nothing.
  EXPECT_FALSE(has("\"spikes\"; did you mean"));
  EXPECT_TRUE(has("beat \"c\" (levels[0].beats[2]): has no type")) << r.out;
  EXPECT_TRUE(has("beat \"late\" (levels[0].beats[4]) at 25 s lies after the finish at 20 s")) << r.out;
  EXPECT_TRUE(has("level 3 (levels[1]): has no \"finish\" beat")) << r.out;
  EXPECT_TRUE(has("level 3 (levels[2]): duration 0 is not above 0")) << r.out;
  // The substring checks would miss surplus output; the exact count catches a tenth line or a
  // problem reported twice.
  EXPECT_EQ(lines.size(), 9u) << r.out;
  EXPECT_NE(r.err.find("9 problems"), std::string::npos);
}

TEST(beatLayoutTool, CheckReportsARewardAtTheFinishTime) {
  // The layout drops a reward at or after the finish, so one exactly at the finish time is reported
  // too; a reward just before it and the finish beat itself are fine.
  const auto r = RunTool("check " + Quote(WriteTemp("reward.json", R"({"levels": [{"level": 1, "duration": 30, "beats": [
      {"id": "early", "time": 29.5, "type": "reward"}, {"id": "atFinish", "time": 30, "type": "reward"},
      {"id": "gate", "time": 30, "type": "good_gate"}, {"id": "f", "time": 30, "type": "finish"}]}]})")));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("beat \"atFinish\" (levels[0].beats[1]) is a \"reward\" at the finish time 30 s"),
            std::string::npos)
      << r.out;
  // The ids must be absent from the whole output. The good_gate shares the finish time of 30 s
  // with the reported reward, which shows that the rule at that exact time applies to rewards and
  // not to other beats.
  EXPECT_EQ(r.out.find("\"early\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"gate\""), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("1 problem"), std::string::npos);
}

// The valid level numbers run from 1 to the number of entries, here 2. Level 0 therefore produces
// two lines: its own number is out of range, and number 2 is left without a level.
TEST(beatLayoutTool, CheckOutOfRangeNumbers) {
  const auto r = RunTool("check " + Quote(WriteTemp("range.json", R"({"levels": [
      {"level": 0, "duration": 5, "beats": [{"type": "finish", "time": 5}]},
      {"level": 1, "duration": 5, "beats": [{"type": "finish", "time": 5}]}]})")));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("level number 0 (levels[0]) is outside 1..2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("level 2 is missing"), std::string::npos) << r.out;
}

TEST(beatLayoutTool, CheckReportsInvalidJsonWithLineAndColumn) {
  const std::string path = WriteTemp("broken.json", "{\"levels\": [\n  {\"level\": 1,,}\n]}");
  const auto r = RunTool("check " + Quote(path));
  EXPECT_EQ(r.exitCode, 1);
  // Line and column count from 1. On the second line two spaces, the brace, the quoted key, the
  // colon, a space and the digit take columns 1 to 13, the first comma is 14, and the second
  // comma, where parsing fails, is 15. Searching backwards from position 0 makes this a test of
  // how the output starts.
  EXPECT_EQ(r.out.rfind(path + ":2:15: invalid JSON: ", 0), 0u) << r.out;
}

// A usage error is one line on stderr that names the flag, exit 2, and nothing written.
TEST(beatLayoutTool, UsageErrorsAreOneLineNamingTheFlagAndExit2) {
  const std::string db = Quote(WriteTemp("usage.json", kSmallDb));
  const std::string out = (test::TempDir() / "usage-out.svg").string();
  // The temp folder may still hold this file from an earlier run, which would make the final
  // existence check fail for the wrong reason.
  std::filesystem::remove(out);
  struct Case {
    std::string args;
    std::string named;  // what the line must name
  };
  // Numbers are tried both as non-numbers and as values too large for their type: 99999999999 and
  // -5000000000 do not fit in 32 bits, and 1e39 is beyond the largest float, about 3.4e38. Field
  // names in --set are case-sensitive, so riskyspacing is unknown, and a chance has its own range
  // of 0 to 1.
  const Case cases[] = {
      {"", "no command"},
      {"frobnicate db.json", "\"frobnicate\""},
      {"check", "no database file"},
      {"check a.json b.json", "\"b.json\""},
      {"layout " + db, "--stage"},
      {"layout " + db + " --stage x", "--stage"},
      {"layout " + db + " --stage 99999999999", "--stage"},
      {"layout " + db + " --stage 1 --seed", "--seed needs a value"},
      {"layout " + db + " --stage 1 --seed -5000000000", "--seed"},
      {"layout " + db + " --stage 1 --bogus", "\"--bogus\""},
      {"layout " + db + " --stage 1 --start 1e39", "--start"},
      {"layout " + db + " --stage 1 --finish nan", "--finish"},
      {"layout " + db + " --stage 1 --set riskyspacing=3", "unknown BeatLayoutSettings field \"riskyspacing\""},
      {"layout " + db + " --stage 1 --set riskyMinZSpacing=abc", "--set riskyMinZSpacing"},
      {"layout " + db + " --stage 1 --set jumpPadFullChance=1.5", "--set jumpPadFullChance needs a number from 0 to 1"},
      {"plot " + db + " --stage 1", "--out"},
      {"plot " + db + " --out " + Quote(out), "--stage S and --curve"},
      {"plot " + db + " --stage z --out " + Quote(out), "--stage"},
      {"estimate " + db + " --stage", "--stage needs a value"},
  };
  for (const Case& c : cases) {
    const auto r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
    // Exactly one newline means one complete line: zero would be a missing or unterminated
    // message, and two or more would be a usage text or a second error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
  }
  // Two of the plot cases name this file but fail on their other arguments, so the arguments have
  // to be judged before the output is opened.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunTool("--help").exitCode, 0);
}

// A file that cannot be read (or written) is one line naming it and the reason, exit 1.
TEST(beatLayoutTool, UnreadableFilesAreOneLineNamingTheFileAndExit1) {
  const std::string missing = (test::TempDir() / "missing.json").string();
  const std::string folder = test::TempDir().string();
  const std::string db = Quote(WriteTemp("files.json", kSmallDb));
  struct Case {
    std::string args;
    std::string line;  // the start of the one line on stderr
  };
  // These commands are well formed, so they exit with 1 and not with the 2 of a usage error. The
  // reason texts are the system's own wording, and a folder needs its own case because opening one
  // can succeed where reading it fails.
  const Case cases[] = {
      {"check " + Quote(missing), "beatlayout: cannot read " + missing + ": No such file or directory"},
      {"check " + Quote(folder), "beatlayout: cannot read " + folder + ": Is a directory"},
      {"layout " + Quote(folder) + " --stage 1", "beatlayout: cannot read " + folder + ": Is a directory"},
      {"estimate " + Quote(missing) + " --stage 1", "beatlayout: cannot read " + missing + ": No such file"},
      {"plot " + db + " --stage 1 --out /nonexistent-dir/x.svg",
       "beatlayout: cannot write /nonexistent-dir/x.svg: No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << c.args << ": " << r.err;
  }
  // A file over the size limit is refused before it is read whole.
  const std::string big = (test::TempDir() / "big.json").string();
  // Growing a one-byte file to one byte over the limit gives the smallest size that must be
  // refused, without building 16 MB of text in memory. The path in big is put together separately,
  // so it relies on WriteTemp placing its files in TempDir.
  std::filesystem::resize_file(WriteTemp("big.json", "{"), BeatLevelDatabase::kMaxJsonBytes + 1);
  const auto r = RunTool("check " + Quote(big));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("may be at most 16777216 bytes"), std::string::npos) << r.err;
}

// A file with a million bad entries used to print millions of lines, one of them megabytes long.
TEST(beatLayoutTool, CheckCapsItsLinesAndCountsTheRest) {
  std::string text = R"({"levels": [)";
  // Each entry is wrong in several ways at once, and all share level 0, so the duplicate message
  // has 20000 places it could list. The comma is left out before the first entry to keep the JSON
  // valid.
  for (int i = 0; i < 20000; ++i) text += std::string(i ? "," : "") + R"({"level": 0, "duration": "x"})";
  text += "]}";
  const auto r = RunTool("check " + Quote(WriteTemp("many.json", text)));
  EXPECT_EQ(r.exitCode, 1);
  const auto lines = std::count(r.out.begin(), r.out.end(), '\n');
  EXPECT_EQ(lines, 101) << "100 problems and the count of the rest";
  EXPECT_NE(r.out.find(": ... and "), std::string::npos);
  size_t longest = 0, start = 0;
  // Walks from newline to newline and keeps the greatest distance, which is the length of the
  // longest line without its newline.
  for (size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) longest = std::max(longest, nl - start);
  EXPECT_LT(longest, 400u) << "a line stays a line";
  // Every problem is counted: 20000 type warnings, one duplicate number, one outside 1..N, 20000
  // levels missing and 20000 durations not above 0, 20000 levels without a finish.
  EXPECT_NE(r.err.find("80002 problems"), std::string::npos) << r.err;
}

TEST(beatLayoutTool, LayoutJsonHasExactlyTheRequestFields) {
  const auto r = RunTool("layout " + Quote(WriteTemp("json.json", kSmallDb)) + " --stage 1 --seed 3 --json");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The ordered variant keeps the keys as printed. The plain json type sorts them by name, which
  // would hide a change in field order from the comparison with keys below.
  const auto array = nlohmann::ordered_json::parse(r.out);
  ASSERT_TRUE(array.is_array());
  // Eight beats give six requests: coin c1 is 0.3 s after obstacle o1 and joins its request, and
  // the finish beat makes none.
  ASSERT_EQ(array.size(), 6u);  // g1, o1+c1, h1, p1, e1, r1
  const std::vector<std::string> keys = {"sourceBeatId", "kind", "time", "sourceZ", "z", "lane", "coinLane",
                                         "coinUsesJumpArc", "enemyCount", "primaryObstacle", "secondaryObstacle"};
  for (const auto& o : array) {
    std::vector<std::string> got;
    for (const auto& [k, v] : o.items()) got.push_back(k);
    EXPECT_EQ(got, keys);
    EXPECT_TRUE(o["sourceBeatId"].is_string());
    // Enum names are parsed back with the library's own functions, so a name the tool prints but
    // the library does not know fails here.
    EXPECT_TRUE(ParseBeatSpawnKind(o["kind"].get<std::string>()).has_value());
    EXPECT_TRUE(o["time"].is_number());
    EXPECT_TRUE(o["sourceZ"].is_number());
    EXPECT_TRUE(o["z"].is_number());
    EXPECT_TRUE(ParseBeatLane(o["lane"].get<std::string>()).has_value());
    EXPECT_TRUE(ParseBeatLane(o["coinLane"].get<std::string>()).has_value());
    EXPECT_TRUE(o["coinUsesJumpArc"].is_boolean());
    EXPECT_TRUE(o["enemyCount"].is_number_integer());
    EXPECT_TRUE(ParseObstacleBeatPrefab(o["primaryObstacle"].get<std::string>()).has_value());
    EXPECT_TRUE(ParseObstacleBeatPrefab(o["secondaryObstacle"].get<std::string>()).has_value());
  }
  EXPECT_EQ(array[0]["kind"], "GateChoice");
  EXPECT_EQ(array[1]["kind"], "ObstacleWithCoin");
  EXPECT_EQ(array[1]["lane"], "Left");
  EXPECT_EQ(array[1]["coinLane"], "Right");
  EXPECT_EQ(array[3]["kind"], "ObstaclePair");
  EXPECT_EQ(array[4]["enemyCount"], 20);
  EXPECT_EQ(array[5]["kind"], "CoinManager");
  // The scale is the level's duration of 40 s, not the finish beat's time of 36 s, over the
  // default road from 0 to 500: 500 * 2/40 = 25, less the spawn offset of 4.
  EXPECT_DOUBLE_EQ(array[0]["z"].get<double>(), 21.0);  // 500 * 2/40 - 4: floats printed short
}

TEST(beatLayoutTool, LayoutSeedStartFinishAndSet) {
  const std::string db = Quote(WriteTemp("opts.json", kSmallDb));
  const auto a = RunTool("layout " + db + " --stage 1 --seed 11 --json");
  const auto b = RunTool("layout " + db + " --stage 1 --seed 11 --json");
  EXPECT_EQ(a.out, b.out);
  const auto moved = nlohmann::json::parse(RunTool("layout " + db + " --stage 1 --seed 11 --json --start 100 --finish 140").out);
  EXPECT_DOUBLE_EQ(moved[5]["z"].get<double>(), 129.0);  // reward: 100 + 40 * 33/40 - 4, not spaced
  // Five requests kept 24 apart need four gaps, 96 units. Even if the last one stood at the
  // finish, 140, the first would be at 44, well before the start at 100: spacing wins over staying
  // on the road.
  EXPECT_LT(moved[0]["z"].get<double>(), 100.0);          // five risky requests do not fit in 40 units
  // A chance of 1 fixes the hazard choice whatever the random source draws, which is what allows
  // an exact expectation without --seed.
  const auto full = nlohmann::json::parse(
      RunTool("layout " + db + " --stage 1 --json --set jumpPadFullChance=1 --set coinMergeSeconds=0").out);
  EXPECT_EQ(full[2]["primaryObstacle"], "CactusWithJumpPadFull");  // unseeded runs work too
  EXPECT_EQ(full[1]["kind"], "ObstacleWithCoin");                  // still near by z (2 units)
  const auto stage3 = nlohmann::json::parse(RunTool("layout " + db + " --stage 3 --seed 1 --json").out);
  // With two levels, stage 3 wraps to (3 - 1) % 2 + 1 = 1. The level is then found by its number,
  // since the first entry in the file is level 2 and would give beat x.
  EXPECT_EQ(stage3[0]["sourceBeatId"], "g1");  // stage 3 cycles to level 1
}

TEST(beatLayoutTool, LayoutTableIsAligned) {
  const auto r = RunTool("layout " + Quote(WriteTemp("table.json", kSmallDb)) + " --stage 1 --seed 3");
  ASSERT_EQ(r.exitCode, 0);
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 8u);  // summary, header, 6 rows
  EXPECT_NE(lines[0].find("6 requests"), std::string::npos);
  const size_t kindColumn = lines[1].find("kind");
  // The spaces on both sides keep the search from stopping at a longer heading that contains a z.
  // Adding 1 moves from the leading space to the letter, under which the last digit of each
  // right-aligned number must stand.
  const size_t zColumn = lines[1].find(" z ") + 1;  // numbers are right-aligned under their header
  for (size_t i = 2; i < lines.size(); ++i) {
    // Guards the indexing below. Reading one position past zColumn is still defined when it equals
    // the size, because a string yields a null character there.
    ASSERT_GT(lines[i].size(), zColumn);
    EXPECT_EQ(lines[i][kindColumn - 1], ' ') << lines[i];
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(lines[i][kindColumn]))) << lines[i];
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(lines[i][zColumn]))) << lines[i];
    EXPECT_EQ(lines[i][zColumn + 1], ' ') << lines[i];
  }
}

TEST(beatLayoutTool, StageWithoutALevelExits1) {
  // The only entry is level 2, so the one-level cycle asks for number 1 and finds nothing. The
  // arguments are in order and the data is lacking, hence exit 1 and not 2.
  const auto r = RunTool("layout " + Quote(WriteTemp("gap.json", R"({"levels": [{"level": 2}]})")) + " --stage 1");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no level for stage 1"), std::string::npos);
  EXPECT_EQ(RunTool("estimate " + Quote(WriteTemp("gap2.json", R"({"levels": []})")) + " --stage 1").exitCode, 1);
  EXPECT_EQ(RunTool("layout " + Quote(WriteTemp("inv.json", "{")) + " --stage 1").exitCode, 1);
}

TEST(beatLayoutTool, EstimateEndsWithTheNumber) {
  const std::string db = Quote(WriteTemp("estimate.json", kSmallDb));
  const auto r = RunTool("estimate " + db + " --stage 1");
  ASSERT_EQ(r.exitCode, 0);
  // g1, o1, h1, p1, e1: 2 + 24 * 4 + 24 = 122
  EXPECT_EQ(r.out.substr(r.out.find_last_of(' ') + 1), "122\n");
  // No seed is passed and yet the result is exact, so the estimate weighs the chance of side
  // clusters instead of drawing them.
  const auto side = RunTool("estimate " + db + " --stage 1 --set sideClusterObstacleChance=0.3");
  EXPECT_EQ(side.out.substr(side.out.find_last_of(' ') + 1), "128.8\n");
}

TEST(beatLayoutTool, PlotsWriteSvg) {
  const std::string db = Quote(WriteTemp("plot.json", kSmallDb));
  const std::string level = (test::TempDir() / "level.svg").string();
  const std::string curve = (test::TempDir() / "curve.svg").string();
  EXPECT_EQ(RunTool("plot " + db + " --stage 1 --seed 2 --out " + Quote(level)).exitCode, 0);
  EXPECT_EQ(RunTool("plot " + db + " --curve --out " + Quote(curve)).exitCode, 0);
  for (const auto& path : {level, curve}) {
    const std::string svg = test::ReadText(path);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
  }
  // Read before the next command, which writes its own plot to the same path.
  EXPECT_NE(test::ReadText(level).find("Level 1"), std::string::npos);
  EXPECT_EQ(RunTool("plot " + db + " --stage 9 --out " + Quote(level)).exitCode, 0);  // stage 9 -> level 1
  EXPECT_EQ(RunTool("plot " + db + " --stage 1 --out /nonexistent-dir/x.svg").exitCode, 1);
}

TEST(beatLayoutTool, TickStepKeepsTicksBounded) {
  struct Case {
    double range;
    int maxTicks;
    double minStep, expected;
  };
  // The step climbs 1, 2, 5, 10 and so on from the minimum until the range fits. For 9000 with at
  // most 40 ticks, 100 gives 90 and 200 gives 45, both too many, while 500 gives 18. A range that
  // is zero, negative, infinite or NaN returns the minimum.
  const Case cases[] = {{522, 40, 50, 50},     {1000, 40, 100, 100}, {4001, 40, 100, 200}, {9000, 40, 100, 500},
                        {3e30, 10, 100, 5e29}, {-5, 10, 5, 5},       {0, 10, 5, 5},        {INFINITY, 10, 100, 100},
                        {NAN, 10, 100, 100},   {13, 12, 5, 5},       {130, 12, 5, 20}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(beatlayout::TickStep(c.range, c.maxTicks, c.minStep), c.expected) << c.range;
  }
}

// A road, a footprint or a level length far beyond anything designed still gives a drawing of
// bounded size (adding a step to 1e30 no longer changes it, so uncounted tick loops never end).
TEST(beatLayoutTool, PlotsOfHugeRoadsStayBounded) {
  BeatLevelDatabase db;
  db.levels.push_back(test::Level(1e30f, {test::Beat("s", 1, 0, "sideobstacle"), test::Beat("g", 2, 0, "good_gate")}));
  BeatLayoutSettings s;
  s.sideClusterObstacleChance = 1;
  s.sideClusterFootprintZ = 1e30f;
  DeterministicBeatRandom random(1);
  beatlayout::LevelPlotInput input;
  // A pointer into the vector: adding another level after this could move the storage and leave it
  // dangling.
  input.level = &db.levels[0];
  input.stage = 1;
  input.finishZ = 1e30f;
  input.settings = s;
  input.requests = BeatTrackLayout::Build(input.level, 0, input.finishZ, s, random);
  // Confirms that the chance of 1 did produce a side cluster; otherwise the huge footprint would
  // not be drawn and the size limit would prove nothing about it.
  ASSERT_TRUE(BeatTrackLayout::IsSideCluster(input.requests[0].primaryObstacle));
  const std::string level = beatlayout::PlotLevelSvg(input);
  EXPECT_LT(level.size(), 200000u);
  EXPECT_NE(level.find("</svg>"), std::string::npos);
  const std::string curve = beatlayout::PlotCurveSvg(db, s, "huge");  // run length 8 x 1e30
  EXPECT_LT(curve.size(), 200000u);
  EXPECT_NE(curve.find("</svg>"), std::string::npos);
}

TEST(beatLayoutTool, PlotMarksSpacingConflicts) {
  // Four enemy groups in 40 units of road cannot keep 24 apart: the backward pass packs three of
  // them back below the start.
  const std::string db = Quote(WriteTemp("crowded.json", R"({"levels": [{"level": 1, "duration": 10, "beats": [
      {"time": 1, "type": "enemy"}, {"time": 2, "type": "enemy"}, {"time": 3, "type": "enemy"},
      {"time": 4, "type": "enemy"}, {"time": 5, "type": "finish"}]}]})"));
  const std::string path = (test::TempDir() / "crowded.svg").string();
  // The short road causes the crowding. On the default 500 units, beats one second apart in a 10 s
  // level lie 50 units apart, more than the 24 required.
  ASSERT_EQ(RunTool("plot " + db + " --stage 1 --finish 40 --out " + Quote(path)).exitCode, 0);
  EXPECT_NE(test::ReadText(path).find("3 spacing conflicts"), std::string::npos);
}

}  // namespace
}  // namespace beattrack
