// A runner claimed for an ad reloads the game scene while the campaign's bot still waits on the
// completion panel: the bot must not touch the HUD or the panel the reload took away (under
// AddressSanitizer a held reference read freed memory here).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

TEST(campaign_claim, ARunnerClaimedForAnAdReloadsTheSceneUnderTheBotAndTheCampaignGoesOn) {
  std::string pattern = (std::filesystem::temp_directory_path() / "crowdrun-claim-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string command = std::string(CROWDRUN_SIM_EXE) + " --campaign 5 --bot greedy --watch-ads --json --save-dir " +
                              pattern + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> buf;
  for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const nlohmann::json report = nlohmann::json::parse(out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << out;
  int claimed = 0;
  for (const auto& run : report["runs"])
    if (run.contains("character_settled") && run["character_settled"]["claimed"].get<bool>()) ++claimed;
  EXPECT_GE(claimed, 1) << "the five runs fill the bar once and the bot claims the runner";
  EXPECT_EQ(report["runs"].size(), 5u) << "every run after the claim was played";
}
