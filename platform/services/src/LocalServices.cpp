#include "services/LocalServices.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace platform {

using engine::AdFormat;

namespace {

// The flag names and accepted values here are repeated by hand in ParseServiceFlag, so a new flag
// needs a change in both places.
constexpr const char* kUsage =
    "service stand-ins:\n"
    "  --ad-fill FORMAT=RATE       chance 0..1 that a load fills; FORMAT banner, interstitial, rewarded,\n"
    "                              rewarded-interstitial, app-open or all (default 1)\n"
    "  --ad-latency S              seconds from a load to its answer (default 0.5)\n"
    "  --ad-fail-open              every show fails to open\n"
    "  --ad-fail-open-rate R       chance 0..1 that a show fails to open\n"
    "  --ad-expiry S               a loaded ad can no longer be shown after S seconds (0: never)\n"
    "  --ad-not-earned             rewarded ads end without the reward\n"
    "  --ad-reward-after-close     the reward arrives after the ad has closed\n"
    "  --ad-worker-thread          ad callbacks come from a worker thread\n"
    "  --ad-autoclose-frames N     a shown ad closes itself after N frames, watched to the end\n"
    "  --ad-countdown S            seconds a rewarded ad plays before the reward (default 5)\n"
    "  --ad-seed N                 the ad network's random seed (fill, failures)\n"
    "  --consent-region eea|other  whether consent must be asked (default other)\n"
    "  --consent-update-error      the consent information update fails\n"
    "  --consent-form-error        the consent form fails to load\n"
    "  --consent-answer consent|decline   the consent form answers itself (headless runs)\n"
    "  --review success|noinfo|error|throw   what the in-app review request does (default success)\n"
    "  --review-throw-on-request   requesting the review flow throws\n"
    "  --offline / --online        force the internet reachability (default: read from the system)\n";

// The whole text must be one number within lo..hi, both ends included; on failure out keeps its
// old value. For "0.5x" strtod stops at the x, so end does not point at the terminator and the
// text is refused. The copy into s is needed because a string_view need not end in a zero byte.
bool ParseNumber(std::string_view text, double lo, double hi, double& out) {
  const std::string s(text);
  char* end = nullptr;
  // strtod sets errno when a value is out of range but does not clear it on success, so an old
  // error would otherwise refuse a good number. With it cleared, "1e999" is caught here as ERANGE.
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // strtod also accepts "nan" and "inf". NaN compares false with both bounds and would slip
  // through the range test, hence isfinite.
  if (s.empty() || !end || *end != '\0' || errno != 0 || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Gives the format's enum value, which the caller uses as an index into fillRate, or -1 for "all".
// An unknown name returns false and leaves index alone.
bool ParseFormat(std::string_view name, int& index) {
  static constexpr std::pair<std::string_view, AdFormat> kFormats[] = {
      {"banner", AdFormat::Banner},       {"interstitial", AdFormat::Interstitial},
      {"rewarded", AdFormat::Rewarded},   {"rewarded-interstitial", AdFormat::RewardedInterstitial},
      {"app-open", AdFormat::AppOpen}};
  if (name == "all") {
    index = -1;
    return true;
  }
  for (const auto& [n, f] : kFormats) {
    if (n != name) continue;
    index = static_cast<int>(f);
    return true;
  }
  return false;
}

}  // namespace

const char* ServiceFlagsUsage() { return kUsage; }

// True means the argument was taken and i stands on the last argv entry used, so the caller's own
// increment moves to the next flag. False with an empty error means the argument is not a service
// flag and may belong to another parser; false with a text means a service flag was used wrongly.
// On false neither i nor settings has changed.
bool ParseServiceFlag(int argc, const char* const* argv, int& i, ServiceSettings& settings, std::string& error) {
  error.clear();
  if (i < 0 || i >= argc || !argv[i]) return false;
  std::string_view arg = argv[i];
  std::string_view flag = arg;
  std::string_view inlineValue;
  bool hasInline = false;
  // Only the first '=' splits flag from value: "--ad-fill=banner=0.5" gives the flag "--ad-fill"
  // and the value "banner=0.5", which the ad-fill branch splits again. Arguments that do not start
  // with "--" stay whole.
  if (const size_t eq = arg.find('='); eq != std::string_view::npos && arg.substr(0, 2) == "--") {
    flag = arg.substr(0, eq);
    inlineValue = arg.substr(eq + 1);
    hasInline = true;
  }
  int consumed = 0;  // extra argv entries taken for a value
  // An inline value wins and leaves the next argument alone. "--ad-latency=" therefore yields an
  // empty value, which ParseNumber refuses, and does not reach for the next entry.
  auto value = [&](std::string_view& out) {
    if (hasInline) {
      out = inlineValue;
      return true;
    }
    if (i + 1 >= argc || !argv[i + 1]) return false;
    out = argv[i + 1];
    consumed = 1;
    return true;
  };
  // Returns false so that a branch can report and leave in one statement.
  auto bad = [&](const char* what) {
    error = std::string(flag) + ": " + what;
    return false;
  };
  // Part of each switch's condition: "--offline=1" fails it, matches no other branch and ends in
  // the last else, which reports that the flag takes no value.
  auto noValue = [&] { return !hasInline; };

  AdsStandInSettings& ads = settings.ads;
  std::string_view v;
  double n = 0;
  if (flag == "--ad-fill") {
    if (!value(v)) return bad("needs FORMAT=RATE");
    const size_t eq = v.find('=');
    int index = 0;
    if (eq == std::string_view::npos || !ParseFormat(v.substr(0, eq), index)) return bad("expects FORMAT=RATE with a known FORMAT");
    if (!ParseNumber(v.substr(eq + 1), 0, 1, n)) return bad("RATE must be a number from 0 to 1");
    // A negative index is ParseFormat's "all", so it must be handled before the cast to size_t
    // below.
    if (index < 0) {
      ads.fillRate.fill(static_cast<float>(n));
    } else {
      ads.fillRate[static_cast<size_t>(index)] = static_cast<float>(n);
    }
  } else if (flag == "--ad-latency") {
    if (!value(v) || !ParseNumber(v, 0, 600, n)) return bad("needs seconds from 0 to 600");
    ads.loadLatencySeconds = static_cast<float>(n);
  } else if (flag == "--ad-fail-open" && noValue()) {
    // Writes the same field as --ad-fail-open-rate with 1, so whichever of the two comes last
    // decides.
    ads.failOpenRate = 1;
  } else if (flag == "--ad-fail-open-rate") {
    if (!value(v) || !ParseNumber(v, 0, 1, n)) return bad("needs a rate from 0 to 1");
    ads.failOpenRate = static_cast<float>(n);
  } else if (flag == "--ad-expiry") {
    if (!value(v) || !ParseNumber(v, 0, 86400, n)) return bad("needs seconds from 0 to 86400");
    ads.expirySeconds = static_cast<float>(n);
  } else if (flag == "--ad-not-earned" && noValue()) {
    ads.notEarned = true;
  } else if (flag == "--ad-reward-after-close" && noValue()) {
    ads.rewardAfterClose = true;
  } else if (flag == "--ad-worker-thread" && noValue()) {
    ads.workerThread = true;
  } else if (flag == "--ad-autoclose-frames") {
    // The floor test refuses fractions but allows any spelling of a whole number: "1e3" gives 1000
    // and "2.5" is an error. The upper bound keeps the cast to int in range.
    if (!value(v) || !ParseNumber(v, 0, 1e6, n) || n != std::floor(n)) return bad("needs a whole number of frames");
    ads.autoCloseFrames = static_cast<int>(n);
  } else if (flag == "--ad-countdown") {
    if (!value(v) || !ParseNumber(v, 0, 120, n)) return bad("needs seconds from 0 to 120");
    ads.rewardedCountdownSeconds = static_cast<float>(n);
  } else if (flag == "--ad-seed") {
    // The bound lies just under 2^53, about 9.007e15, up to which a double holds every whole
    // number exactly; a larger seed could be rounded silently on its way through ParseNumber.
    if (!value(v) || !ParseNumber(v, 0, 9.0e15, n) || n != std::floor(n)) return bad("needs a whole number");
    ads.seed = static_cast<uint64_t>(n);
  } else if (flag == "--consent-region") {
    if (!value(v) || (v != "eea" && v != "other")) return bad("needs eea or other");
    settings.consent.region = v == "eea" ? ConsentStandInSettings::Region::EEA : ConsentStandInSettings::Region::Other;
  } else if (flag == "--consent-update-error" && noValue()) {
    settings.consent.updateError = true;
  } else if (flag == "--consent-form-error" && noValue()) {
    settings.consent.formError = true;
  } else if (flag == "--consent-answer") {
    if (!value(v) || (v != "consent" && v != "decline")) return bad("needs consent or decline");
    settings.consent.autoAnswer = v == "consent";
  } else if (flag == "--review") {
    using Outcome = ReviewStandInSettings::Outcome;
    if (!value(v)) return bad("needs success, noinfo, error or throw");
    if (v == "success") {
      settings.review.outcome = Outcome::Success;
    } else if (v == "noinfo") {
      settings.review.outcome = Outcome::NoInfo;
    } else if (v == "error") {
      settings.review.outcome = Outcome::Error;
    } else if (v == "throw") {
      settings.review.outcome = Outcome::Throw;
    } else {
      return bad("needs success, noinfo, error or throw");
    }
  } else if (flag == "--review-throw-on-request" && noValue()) {
    settings.review.throwOnRequest = true;
  } else if (flag == "--offline" && noValue()) {
    settings.reachability.mode = ReachabilitySettings::Mode::ForceOffline;
  } else if (flag == "--online" && noValue()) {
    settings.reachability.mode = ReachabilitySettings::Mode::ForceOnline;
  } else {
    // Tells a misspelt service flag from an argument of someone else. "--ad-foo" gets an error,
    // while "--width" returns false with error still empty. The "--review" prefix has no closing
    // dash because the bare flag exists too.
    const bool ours = flag.substr(0, 5) == "--ad-" || flag.substr(0, 10) == "--consent-" || flag.substr(0, 8) == "--review" ||
                      flag == "--offline" || flag == "--online";
    if (ours) error = std::string(flag) + (hasInline ? ": takes no value" : ": unknown service flag");
    return false;
  }
  // i moves only after a branch has succeeded: by 1 if the value was a separate entry, by 0 for an
  // inline value or a switch.
  i += consumed;
  return true;
}

// The world's pointers are set in the body, when all the members they point to have been built.
// Reachability has no such pointer, because it writes its result into world.application itself.
LocalServices::LocalServices(engine::World& world, const ServiceSettings& settings, engine::SaveStore* store)
    : ads(world, settings.ads),
      consent(world, store, settings.consent),
      review(world, settings.review),
      reachability(world, settings.reachability),
      world_(world) {
  world.ads = &ads;
  world.consent = &consent;
  world.review = &review;
}

LocalServices::~LocalServices() {
  // Each pointer is cleared only if it still points to this object's own service, so one installed
  // by someone else in the meantime stays. The members are destroyed after this body, so the world
  // holds no pointer to them by then.
  if (world_.ads == &ads) world_.ads = nullptr;
  if (world_.consent == &consent) world_.consent = nullptr;
  if (world_.review == &review) world_.review = nullptr;
}

}  // namespace platform
