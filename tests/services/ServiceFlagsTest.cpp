/*
 * Checks how command-line flags become service settings. ParseServiceFlag looks at the argument at
 * an index and has three outcomes: true when it used the flag, false with an error text when the
 * flag is a service flag but wrong, and false with an empty error when the flag belongs to someone
 * else. The table covers the first two, one flag at a time on fresh settings. The two tests after
 * it cover the third and then a whole command line in a loop, where the index passed by reference
 * and the shared settings carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <vector>

#include "services/LocalServices.h"

using engine::AdFormat;
using platform::ServiceSettings;

namespace {

// For a case that must fail, nextIndex is not compared and check is not called, so the table gives
// 0 and nullptr there.
struct FlagCase {
  const char* name;
  std::vector<const char*> args;  // after the program name
  bool ok;
  // In effect this is the last argument used, not the one after it. A flag with a separate value
  // goes from 1 to 2, while --ad-fill=all=0 stays at 1; the caller's own ++i then moves on.
  int nextIndex;  // where parsing resumes
  std::function<bool(const ServiceSettings&)> check;
};

// Shows the case by name in failure messages; the std::function member has no readable form.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class ServiceFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ServiceFlags, ParseOrExplain) {
  const FlagCase& c = GetParam();
  // The program name takes index 0, so parsing starts at 1 as it does in a real main.
  std::vector<const char*> argv{"crowdrun"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  ServiceSettings settings;
  std::string error;
  int i = 1;
  const bool parsed = platform::ParseServiceFlag(static_cast<int>(argv.size()), argv.data(), i, settings, error);
  EXPECT_EQ(parsed, c.ok) << error;
  // Success must leave the error empty and failure must fill it. That is why misspelt_service_flag
  // belongs here: an unknown flag that looks like a service flag is reported, not handed on to the
  // app.
  EXPECT_EQ(error.empty(), c.ok) << error;
  if (c.ok) {
    EXPECT_EQ(i, c.nextIndex);
    EXPECT_TRUE(c.check(settings));
  }
}

using S = const ServiceSettings&;
// Values such as 0.5, 0.25 and 2.5 are exact in binary, so comparing floats with == is sound here.
// A switch refuses a value, as in --ad-fail-open=1, and a flag that needs one refuses to go
// without it. The fill_one_format case also pins the default rate of 1 for formats not named.
INSTANTIATE_TEST_SUITE_P(
    Table, ServiceFlags,
    ::testing::Values(
        FlagCase{"fill_one_format", {"--ad-fill", "rewarded=0.5"}, true, 2,
                 [](S s) { return s.ads.fill(AdFormat::Rewarded) == 0.5f && s.ads.fill(AdFormat::Interstitial) == 1.0f; }},
        FlagCase{"fill_all_inline", {"--ad-fill=all=0"}, true, 1,
                 [](S s) { return s.ads.fill(AdFormat::Banner) == 0 && s.ads.fill(AdFormat::AppOpen) == 0; }},
        FlagCase{"fill_bad_format", {"--ad-fill", "video=1"}, false, 0, nullptr},
        FlagCase{"fill_rate_out_of_range", {"--ad-fill", "banner=1.5"}, false, 0, nullptr},
        FlagCase{"fill_missing_value", {"--ad-fill"}, false, 0, nullptr},
        FlagCase{"latency", {"--ad-latency", "2.5"}, true, 2, [](S s) { return s.ads.loadLatencySeconds == 2.5f; }},
        FlagCase{"latency_negative", {"--ad-latency", "-1"}, false, 0, nullptr},
        FlagCase{"latency_not_a_number", {"--ad-latency", "soon"}, false, 0, nullptr},
        FlagCase{"fail_open", {"--ad-fail-open"}, true, 1, [](S s) { return s.ads.failOpenRate == 1.0f; }},
        FlagCase{"fail_open_takes_no_value", {"--ad-fail-open=1"}, false, 0, nullptr},
        FlagCase{"fail_open_rate", {"--ad-fail-open-rate", "0.25"}, true, 2, [](S s) { return s.ads.failOpenRate == 0.25f; }},
        FlagCase{"expiry", {"--ad-expiry", "3600"}, true, 2, [](S s) { return s.ads.expirySeconds == 3600.0f; }},
        FlagCase{"not_earned", {"--ad-not-earned"}, true, 1, [](S s) { return s.ads.notEarned; }},
        FlagCase{"reward_after_close", {"--ad-reward-after-close"}, true, 1, [](S s) { return s.ads.rewardAfterClose; }},
        FlagCase{"worker_thread", {"--ad-worker-thread"}, true, 1, [](S s) { return s.ads.workerThread; }},
        FlagCase{"autoclose", {"--ad-autoclose-frames", "90"}, true, 2, [](S s) { return s.ads.autoCloseFrames == 90; }},
        FlagCase{"autoclose_fraction", {"--ad-autoclose-frames", "1.5"}, false, 0, nullptr},
        FlagCase{"countdown", {"--ad-countdown=3"}, true, 1, [](S s) { return s.ads.rewardedCountdownSeconds == 3.0f; }},
        FlagCase{"seed", {"--ad-seed", "77"}, true, 2, [](S s) { return s.ads.seed == 77u; }},
        FlagCase{"consent_region", {"--consent-region", "eea"}, true, 2,
                 [](S s) { return s.consent.region == platform::ConsentStandInSettings::Region::EEA; }},
        FlagCase{"consent_region_unknown", {"--consent-region", "mars"}, false, 0, nullptr},
        FlagCase{"consent_errors", {"--consent-update-error"}, true, 1, [](S s) { return s.consent.updateError; }},
        FlagCase{"consent_form_error", {"--consent-form-error"}, true, 1, [](S s) { return s.consent.formError; }},
        FlagCase{"consent_answer", {"--consent-answer", "decline"}, true, 2,
                 [](S s) { return s.consent.autoAnswer == std::optional<bool>(false); }},
        FlagCase{"review_throw", {"--review", "throw"}, true, 2,
                 [](S s) { return s.review.outcome == platform::ReviewStandInSettings::Outcome::Throw; }},
        FlagCase{"review_noinfo", {"--review=noinfo"}, true, 1,
                 [](S s) { return s.review.outcome == platform::ReviewStandInSettings::Outcome::NoInfo; }},
        FlagCase{"review_bad", {"--review", "maybe"}, false, 0, nullptr},
        FlagCase{"review_throw_on_request", {"--review-throw-on-request"}, true, 1, [](S s) { return s.review.throwOnRequest; }},
        FlagCase{"offline", {"--offline"}, true, 1,
                 [](S s) { return s.reachability.mode == platform::ReachabilitySettings::Mode::ForceOffline; }},
        FlagCase{"online", {"--online"}, true, 1,
                 [](S s) { return s.reachability.mode == platform::ReachabilitySettings::Mode::ForceOnline; }},
        FlagCase{"misspelt_service_flag", {"--ad-fil", "all=1"}, false, 0, nullptr}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST(ServiceFlags, OtherFlagsAreLeftToTheApp) {
  const char* argv[] = {"crowdrun", "--seed", "4", "--screenshot", "a.png"};
  ServiceSettings settings;
  // Starts non-empty to show that the call clears an old message. Otherwise a flag meant for the
  // app would look like a service flag with an error.
  std::string error = "stale";
  int i = 1;
  EXPECT_FALSE(platform::ParseServiceFlag(5, argv, i, settings, error));
  EXPECT_TRUE(error.empty());
  // A flag that is not taken must leave the index alone, so that the app can read the same
  // argument.
  EXPECT_EQ(i, 1);
  i = 3;
  EXPECT_FALSE(platform::ParseServiceFlag(5, argv, i, settings, error));
  EXPECT_TRUE(error.empty());
  EXPECT_NE(std::string(platform::ServiceFlagsUsage()).find("--ad-autoclose-frames N"), std::string::npos);
}

// Traced by index: 1 and 2 go to the app, --ad-fill at 3 moves i to 4, the switches at 5 and 6 use
// one argument each, and --review at 7 moves i to 8, which ends the loop.
TEST(ServiceFlags, AWholeCommandLineInTheAppsLoop) {
  const char* argv[] = {"crowdrun-sim", "--frames", "100", "--ad-fill", "all=0.5", "--ad-worker-thread", "--offline", "--review", "error"};
  const int argc = 9;
  ServiceSettings settings;
  std::vector<std::string> appFlags;
  for (int i = 1; i < argc; ++i) {
    // A false return is ambiguous by itself; the error text decides between a bad service flag,
    // which stops the test, and an argument for the app.
    std::string error;
    if (platform::ParseServiceFlag(argc, argv, i, settings, error)) continue;
    ASSERT_TRUE(error.empty()) << error;
    appFlags.push_back(argv[i]);
  }
  // The value 100 arrives as an argument of its own, because the parser does not know that
  // --frames takes one.
  EXPECT_EQ(appFlags, (std::vector<std::string>{"--frames", "100"}));
  EXPECT_EQ(settings.ads.fill(AdFormat::Rewarded), 0.5f);
  EXPECT_TRUE(settings.ads.workerThread);
  EXPECT_EQ(settings.reachability.mode, platform::ReachabilitySettings::Mode::ForceOffline);
  EXPECT_EQ(settings.review.outcome, platform::ReviewStandInSettings::Outcome::Error);
}

}  // namespace
