// crowdrun-sim --campaign as a person runs it: runs in a row from the save, the game deciding the
// stage, every coin accounted for, and rewarded ads only when asked for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crowdrun-campaign-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Runs the simulator; stdout parsed as JSON (null when it is not), the exit code beside it.
nlohmann::json Campaign(const std::string& args, int* exitCode = nullptr) {
  const std::string command = std::string(CROWDRUN_SIM_EXE) + " " + args + " 2>/dev/null";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return nullptr;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return nlohmann::json::parse(out, nullptr, false);
}

// Every run starts where the one before left the save, and its coins add up.
void ExpectAChain(const nlohmann::json& report) {
  const auto& runs = report["runs"];
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const auto& r = runs[i];
    EXPECT_EQ(r["coins_before"].get<int>() - r["coins_spent"].get<int>() + r["coins_banked"].get<int>(),
              r["coins_after"].get<int>());
    EXPECT_GE(r["coins_spent"].get<int>(), 0);
    const int step = r["stage_after"].get<int>() - r["stage_before"].get<int>();
    EXPECT_TRUE(step == 0 || step == 1) << "a stage advances by one at most";
    if (r["result"] != "complete") {
      EXPECT_EQ(step, 0) << "only a run that reached the finish can advance";
      EXPECT_EQ(r["coins_banked"], 0) << "a failed run's coins are lost";
    }
    if (i + 1 < runs.size()) {
      EXPECT_EQ(runs[i + 1]["stage_before"], r["stage_after"]);
      EXPECT_EQ(runs[i + 1]["coins_before"], r["coins_after"]);
    }
  }
  EXPECT_EQ(report["final_stage"], runs.back()["stage_after"]);
  EXPECT_EQ(report["coins"], runs.back()["coins_after"]);
}

}  // namespace

TEST(CampaignTool, RunsFollowEachOtherFromTheSaveAndTheNextCampaignGoesOnFromIt) {
  Folder save;
  ASSERT_FALSE(save.path.empty());
  const std::string common = "--bot greedy --json --save-dir " + save.path.string();
  int code = -1;
  const nlohmann::json first = Campaign("--campaign 3 " + common, &code);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(first.is_object());
  ASSERT_EQ(first["runs"].size(), 3u);
  EXPECT_EQ(first["runs"][0]["stage_before"], 1) << "a fresh save starts at stage 1";
  EXPECT_EQ(first["runs"][0]["coins_before"], 0);
  ExpectAChain(first);
  for (const char* field : {"stage_before", "stage_after", "coins_banked", "coins_spent", "upgrades", "character_progress"})
    EXPECT_TRUE(first["runs"][0].contains(field)) << field;
  for (const char* field : {"final_stage", "coins", "team_size_level", "income_level", "characters_unlocked"})
    EXPECT_TRUE(first.contains(field)) << field;
  EXPECT_EQ(first["ads_watched"], 0) << "no rewarded ad without --watch-ads";
  EXPECT_EQ(first["characters_unlocked"], 1);

  const nlohmann::json second = Campaign("--campaign 1 " + common, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(second["runs"][0]["stage_before"], first["final_stage"]);
  EXPECT_EQ(second["runs"][0]["coins_before"], first["coins"]);
  EXPECT_GE(second["runs"][0]["team_size"].get<int>(), first["team_size_level"].get<int>());
}

TEST(CampaignTool, WithWatchAdsTheBonusCrowdAndTheUpgradesAreWatchedForAndTheReportRepeats) {
  auto play = [] {
    Folder save;
    return Campaign("--campaign 2 --stage 3 --bot greedy --watch-ads --json --save-dir " + save.path.string());
  };
  const nlohmann::json report = play();
  ASSERT_TRUE(report.is_object());
  ExpectAChain(report);
  EXPECT_TRUE(report["watch_ads"].get<bool>());
  const auto& run = report["runs"][0];
  EXPECT_GE(run["ads_watched"].get<int>(), 2) << "stage 3's bonus crowd and an upgrade out of reach";
  bool byAd = false;
  for (const auto& u : run["upgrades"]) byAd |= u.get<std::string>().ends_with("+ad");
  EXPECT_TRUE(byAd);
  EXPECT_EQ(report["ads_watched"].get<int>(), report["runs"][0]["ads_watched"].get<int>() + report["runs"][1]["ads_watched"].get<int>());
  EXPECT_EQ(play(), report) << "the same arguments give the same campaign";
}

TEST(CampaignTool, TheServiceFlagsReachTheAdNetworkAndTheConnection) {
  const std::string common = "--campaign 1 --stage 3 --bot greedy --watch-ads --json ";
  auto play = [&](const std::string& flags) {
    Folder save;
    int code = -1;
    nlohmann::json report = Campaign(common + flags + " --save-dir " + save.path.string(), &code);
    EXPECT_EQ(code, 0) << flags;
    return report;
  };
  const nlohmann::json watched = play("");
  ASSERT_TRUE(watched.is_object());
  EXPECT_GE(watched["ad_rewards"].get<int>(), 1) << "the reference: watched ads pay";
  EXPECT_EQ(watched["ad_rewards"], watched["ads_watched"]);

  // No rewarded fill: nothing to watch, nothing paid; the run itself goes on.
  const nlohmann::json unfilled = play("--ad-fill rewarded=0");
  ASSERT_TRUE(unfilled.is_object());
  EXPECT_EQ(unfilled["ads_watched"], 0);
  EXPECT_EQ(unfilled["ad_rewards"], 0);
  EXPECT_EQ(unfilled["runs"][0]["result"], "complete");
  for (const auto& u : unfilled["runs"][0]["upgrades"]) EXPECT_FALSE(u.get<std::string>().ends_with("+ad"));

  // Watched to the end but never earned, callbacks from a worker thread: shown, none paid.
  const nlohmann::json unearned = play("--ad-not-earned --ad-worker-thread");
  ASSERT_TRUE(unearned.is_object());
  EXPECT_GE(unearned["ads_watched"].get<int>(), 1);
  EXPECT_EQ(unearned["ad_rewards"], 0);
  for (const auto& u : unearned["runs"][0]["upgrades"]) EXPECT_FALSE(u.get<std::string>().ends_with("+ad"));

  // Consent given: the game puts its bottom banner up, and the bot still reaches the buy buttons.
  const nlohmann::json consented = play("--consent-region eea --consent-answer consent");
  ASSERT_TRUE(consented.is_object());
  EXPECT_FALSE(consented["runs"][0]["upgrades"].empty());
  EXPECT_EQ(consented["runs"][0]["upgrades"], watched["runs"][0]["upgrades"]);

  // Offline the road stands still under the connection alert: the run runs out of time.
  const nlohmann::json offline = play("--offline --max-seconds 20");
  ASSERT_TRUE(offline.is_object());
  EXPECT_EQ(offline["runs"][0]["result"], "timeout");
  EXPECT_EQ(offline["runs"][0]["stage_after"], 3);
}
