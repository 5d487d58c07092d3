// The simulator's command line: every flag of the table, and the bad arguments it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "SimArgs.h"

namespace {

// Takes the vector by value so that tests can pass a braced list, even an empty one. The list
// starts at the first flag, without a program name.
bool Parse(std::vector<const char*> args, sim::SimOptions& options, std::string& error) {
  return sim::ParseSimArgs(args, options, error);
}

}  // namespace

TEST(SimArgs, EveryFlagLandsInItsOption) {
  sim::SimOptions o;
  std::string error;
  // A value may follow its flag as the next argument or after an equals sign, so the list mixes
  // "--stage 12" with "--runs=3".
  ASSERT_TRUE(Parse({"--stage", "12", "--runs=3", "--seed", "99", "--bot", "greedy", "--levels", "l.json", "--save-dir",
                     "/tmp/s", "--units", "40", "--max-seconds", "12.5", "--json"},
                    o, error))
      << error;
  EXPECT_EQ(o.stage, 12);
  EXPECT_EQ(o.runs, 3);
  EXPECT_EQ(o.seed, 99u);
  EXPECT_EQ(o.bot, sim::BotKind::Greedy);
  EXPECT_EQ(o.levels, "l.json");
  EXPECT_EQ(o.saveDir, "/tmp/s");
  EXPECT_EQ(o.units, 40);
  EXPECT_FLOAT_EQ(o.maxSeconds, 12.5f);
  EXPECT_TRUE(o.json);

  sim::SimOptions defaults;
  ASSERT_TRUE(Parse({}, defaults, error));
  EXPECT_FALSE(defaults.stage) << "the save decides";
  EXPECT_EQ(defaults.runs, 1);
  EXPECT_EQ(defaults.bot, sim::BotKind::None);
  EXPECT_TRUE(defaults.saveDir.empty()) << "a fresh temporary folder";
}

TEST(SimArgs, BadArgumentsAreRefusedWithOneLine) {
  // Covers values out of range or not a number, a missing value, an unknown bot, a value given to
  // the plain switch --json, an unknown flag and a word that is no flag. "nan" needs its own case
  // because it parses as a float, yet every ordered comparison with it is false.
  const std::vector<std::vector<const char*>> bad = {
      {"--stage", "0"},       {"--stage", "x"},      {"--runs", "0"},         {"--runs"},
      {"--seed", "-1"},       {"--bot", "smart"},    {"--units", "0"},        {"--max-seconds", "0"},
      {"--max-seconds", "nan"}, {"--json=yes"},      {"--frobnicate"},        {"stage"},
  };
  for (const auto& args : bad) {
    sim::SimOptions o;
    // Declared inside the loop, so a message left by an earlier case cannot satisfy the check for
    // a non-empty error.
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(SimArgs, TheUsageListsEveryFlagOfTheTable) {
  const std::string usage = sim::UsageText();
  for (const sim::SimFlag& f : sim::SimFlags()) {
    // The usage text is not required to mention --help itself.
    if (f.name == "--help") continue;
    EXPECT_NE(usage.find(std::string(f.name)), std::string::npos) << f.name;
  }
}

TEST(SimArgs, TheServiceFlagsAreTheGamesAndTheSimulatorsAdsStillCloseThemselves) {
  sim::SimOptions defaults;
  std::string error;
  ASSERT_TRUE(Parse({"--seed", "7"}, defaults, error)) << error;
  EXPECT_EQ(defaults.services.ads.autoCloseFrames, sim::kAdCloseFrames) << "no one closes an ad in the simulator";
  EXPECT_EQ(defaults.services.reachability.mode, platform::ReachabilitySettings::Mode::ForceOnline)
      << "the machine's own network does not decide a run";
  EXPECT_EQ(defaults.services.consent.autoAnswer, std::optional<bool>(true));
  // The ad seed is settled by ResolvedServices, not read straight from the parsed options: --seed
  // 7 alone gives 7, and the --ad-seed 5 further down gives 5.
  EXPECT_EQ(sim::ResolvedServices(defaults).ads.seed, 7u) << "the ad network follows --seed unless --ad-seed is given";

  sim::SimOptions o;
  ASSERT_TRUE(Parse({"--campaign", "3", "--ad-fill", "rewarded=0", "--ad-not-earned", "--ad-worker-thread", "--offline",
                     "--ad-autoclose-frames=90", "--ad-seed", "5", "--consent-answer", "decline"},
                    o, error))
      << error;
  EXPECT_EQ(o.campaign, 3);
  // The fill rate is kept per ad format, so rewarded=0 leaves interstitials at 1.
  EXPECT_EQ(o.services.ads.fill(engine::AdFormat::Rewarded), 0.0f);
  EXPECT_EQ(o.services.ads.fill(engine::AdFormat::Interstitial), 1.0f);
  EXPECT_TRUE(o.services.ads.notEarned);
  EXPECT_TRUE(o.services.ads.workerThread);
  // An explicit value replaces the simulator's default of kAdCloseFrames.
  EXPECT_EQ(o.services.ads.autoCloseFrames, 90);
  EXPECT_EQ(sim::ResolvedServices(o).ads.seed, 5u);
  EXPECT_EQ(o.services.reachability.mode, platform::ReachabilitySettings::Mode::ForceOffline);
  EXPECT_EQ(o.services.consent.autoAnswer, std::optional<bool>(false));

  // Service flags are refused for the same kinds of mistake: a fill rate above 1, an unknown
  // format or region, a missing value, a value given to a switch, and 0 frames.
  const std::vector<std::vector<const char*>> bad = {
      {"--ad-fill", "rewarded=2"}, {"--ad-fill", "video=1"}, {"--ad-latency"}, {"--ad-not-earned=1"},
      {"--ad-autoclose-frames", "0"}, {"--ad-bogus"},       {"--consent-region", "mars"},
  };
  for (const auto& args : bad) {
    sim::SimOptions b;
    EXPECT_FALSE(Parse(args, b, error)) << args[0];
    // Cuts the argument at its equals sign, so "--ad-not-earned=1" is looked up as
    // "--ad-not-earned". Without an equals sign find returns npos, and substr then keeps the whole
    // argument.
    const std::string flag(std::string_view(args[0]).substr(0, std::string_view(args[0]).find('=')));
    EXPECT_NE(error.find(flag), std::string::npos) << "names the flag: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_NE(sim::UsageText().find("--ad-fill"), std::string::npos) << "--help lists the service flags";
}
