// crowdrun-sim run as a person would: exit codes, the JSON report and its reproducibility.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct Result {
  int exitCode = -1;
  std::string out, err;
};

std::filesystem::path TempDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("crowdrun_sim_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

Result RunSim(const std::string& args) {
  static int counter = 0;
  const std::string errPath = (TempDir() / ("stderr_" + std::to_string(counter++))).string();
  const std::string command = std::string(CROWDRUN_SIM_EXE) + " " + args + " 2>" + errPath;
  Result r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errPath);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

nlohmann::json Report(const Result& r) {
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(r.out, nullptr, false);
}

// Everything but the wall-clock frame times.
nlohmann::json WithoutTiming(nlohmann::json report) {
  for (auto& run : report["runs"]) run.erase("frame_ms");
  return report;
}

}  // namespace

TEST(SimTool, AGreedyBotCompletesStageOneAndTheReportHasEveryField) {
  const nlohmann::json report = Report(RunSim("--stage 1 --bot greedy --json"));
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["seed"], 1);
  EXPECT_EQ(report["bot"], "greedy");
  ASSERT_EQ(report["runs"].size(), 1u);
  const nlohmann::json& run = report["runs"][0];
  EXPECT_EQ(run["stage"], 1);
  EXPECT_EQ(run["result"], "complete");
  for (const char* key : {"units_start", "units_peak", "units_at_finish", "walls", "card_grades", "coins_run", "seconds",
                          "frames", "frame_ms", "warmup", "allocs_per_frame_max", "allocs_end_of_run_max",
                          "units_off_road_max", "state_hash"})
    EXPECT_TRUE(run.contains(key)) << key;
  EXPECT_GT(run["units_at_finish"].get<int>(), 100) << "steering for the gates grows the crowd";
  EXPECT_EQ(run["walls"], 20);
  EXPECT_EQ(run["units_start"], 1) << "a fresh save starts with one runner";
  EXPECT_GE(run["units_peak"].get<int>(), run["units_at_finish"].get<int>());
  EXPECT_EQ(run["state_hash"].get<std::string>().size(), 16u);
}

TEST(SimTool, TheSameArgumentsGiveTheSameReportAndTheSeedReachesTheGame) {
  const std::string args = "--stage 2 --bot random --runs 2 --seed 5 --json";
  const nlohmann::json first = WithoutTiming(Report(RunSim(args)));
  const nlohmann::json second = WithoutTiming(Report(RunSim(args)));
  EXPECT_EQ(first, second);
  const nlohmann::json other = WithoutTiming(Report(RunSim("--stage 2 --bot random --runs 2 --seed 6 --json")));
  EXPECT_NE(first["runs"][0]["state_hash"], other["runs"][0]["state_hash"]);
  EXPECT_EQ(first["runs"][1]["stage"], 2) << "every run plays the stage asked for";
}

TEST(SimTool, UnitsLevelsSaveFolderAndTimeLimitAreObeyed) {
  // A level with nothing but a long empty road: the crowd can only run out of time.
  const std::string levels = (TempDir() / "empty.json").string();
  std::ofstream(levels) << R"({"levels":[{"level":1,"duration":40,"beats":[]}]})";
  const std::filesystem::path save = TempDir() / "save";
  const nlohmann::json report =
      Report(RunSim("--levels " + levels + " --units 25 --max-seconds 3 --save-dir " + save.string() + " --json"));
  const nlohmann::json& run = report["runs"][0];
  EXPECT_EQ(run["result"], "timeout");
  EXPECT_EQ(run["units_start"], 25);
  EXPECT_EQ(run["units_peak"], 25);
  EXPECT_NEAR(run["seconds"].get<double>(), 3.0, 0.05);
  EXPECT_TRUE(std::filesystem::exists(save / "SaveFile.disk")) << "progress goes to the folder asked for";

  // The save decides the stage when none is given: the one just played.
  const nlohmann::json again = Report(RunSim("--levels " + levels + " --max-seconds 1 --save-dir " + save.string() + " --json"));
  EXPECT_EQ(again["runs"][0]["stage"], 1);
  EXPECT_EQ(again["runs"][0]["units_start"], 25) << "the team size stayed in the save";
}

TEST(SimTool, BadArgumentsAndUnreadableLevelFilesExitTwoWithOneLine) {
  const std::string notJson = (TempDir() / "broken.json").string();
  std::ofstream(notJson) << "{ levels: ";
  for (const std::string& args : {std::string("--bot clever"), std::string("--stage"), std::string("--runs -2"),
                                  std::string("--levels /no/such/file.json"), "--levels " + notJson,
                                  "--levels " + TempDir().string(), std::string("--ad-fill rewarded=x"),
                                  std::string("--ad-autoclose-frames 0"), std::string("--offline=yes"),
                                  std::string("--review maybe")}) {
    const Result r = RunSim(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_TRUE(r.out.empty()) << args;
    ASSERT_FALSE(r.err.empty()) << args;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(r.err.rfind("crowdrun-sim: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(RunSim("--help").exitCode, 0);
}

TEST(SimTool, TheWidestCrowdKeepsEveryRunnerOnTheRoad) {
  // Stage 13's greedy run grows the crowd past two thousand and presses it against the edges.
  const nlohmann::json report = Report(RunSim("--stage 13 --bot greedy --json"));
  ASSERT_FALSE(report.is_discarded());
  const nlohmann::json& run = report["runs"][0];
  EXPECT_GT(run["units_peak"].get<int>(), 1500);
  EXPECT_EQ(run["units_off_road_max"], 0);
}

TEST(SimTool, EveryRunReplaysTheStageAndTheRoadAllocatesOnlyWhileBuffersGrow) {
  // Stage 1 is completed, which moves the game on to stage 2: the next run still plays stage 1.
  const nlohmann::json report = Report(RunSim("--stage 1 --bot greedy --runs 2 --json"));
  ASSERT_FALSE(report.is_discarded());
  const nlohmann::json& runs = report["runs"];
  ASSERT_EQ(runs.size(), 2u);
  for (const nlohmann::json& run : runs) {
    EXPECT_EQ(run["stage"], 1);
    EXPECT_EQ(run["result"], "complete");
    // The unit pool's stock is made before the stage is laid out: a run creates no runners, and
    // what is left on the road are the engine's buffers growing (a few allocations a frame, not
    // the thousands of a pool topping its idle queue up in one frame).
    EXPECT_LT(run["allocs_per_frame_max"].get<long>(), 50);
  }
  EXPECT_EQ(runs[0]["warmup"], true);
  EXPECT_EQ(runs[1]["warmup"], false);
  EXPECT_EQ(report["steady_allocs_per_frame_max"], runs[1]["allocs_per_frame_max"]);
  EXPECT_TRUE(Report(RunSim("--stage 1 --json"))["steady_allocs_per_frame_max"].is_null()) << "a single run is all warm-up";
}
