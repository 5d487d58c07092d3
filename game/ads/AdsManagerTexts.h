/*
 * Holds the fixed wording of the ad log lines and picks the set that belongs to a format. Each set
 * is a constant with static storage, so event handlers can keep a pointer to it without owning
 * anything. Some entries are whole lines, others are prefixes to which the caller adds an error, a
 * response or an amount. `TextsOf` maps a format to its set, and `PaidLine` completes the paid
 * prefix.
 */
#pragma once
// The ad manager's log lines, per format. They are what dashboards and bug reports search for,
// so they stay exactly as they are (including the lower-case starts of three load failures).

#include <string>

#include "engine/Ads.h"

namespace game {

// The sets below are filled by position, so a field added, removed or moved here must be changed
// in all five at the same place; all fields have the same type, so a swap would still compile.
struct FormatTexts {
  const char* loading;
  const char* loadFailed;    ///< followed by the error's text
  const char* loaded;        ///< followed by the response information's text
  const char* paid;          ///< followed by "{value} {currency}."
  const char* impression;
  const char* clicked;
  const char* opened;
  const char* closed;
  const char* failedToOpen;  ///< followed by the error's text; none for banners
};

// The prefixes end in a space because the callers append their text directly after them.
inline constexpr FormatTexts kInterstitialTexts{
    "Loading the interstitial ad.",
    "interstitial ad failed to load an ad with error : ",
    "Interstitial ad loaded with response : ",
    "Interstitial ad paid ",
    "Interstitial ad recorded an impression.",
    "Interstitial ad was clicked.",
    "Interstitial ad full screen content opened.",
    "Interstitial ad full screen content closed.",
    "Interstitial ad failed to open full screen content with error : "};

inline constexpr FormatTexts kRewardedTexts{
    "Loading the rewarded ad.",
    "Rewarded ad failed to load an ad with error : ",
    "Rewarded ad loaded with response : ",
    "Rewarded ad paid ",
    "Rewarded ad recorded an impression.",
    "Rewarded ad was clicked.",
    "Rewarded ad full screen content opened.",
    "Rewarded ad full screen content closed.",
    "Rewarded ad failed to open full screen content with error : "};

inline constexpr FormatTexts kRewardedInterstitialTexts{
    "Loading the rewarded interstitial ad.",
    "rewarded interstitial ad failed to load an ad with error : ",
    "Rewarded interstitial ad loaded with response : ",
    "Rewarded interstitial ad paid ",
    "Rewarded interstitial ad recorded an impression.",
    "Rewarded interstitial ad was clicked.",
    "Rewarded interstitial ad full screen content opened.",
    "Rewarded interstitial ad full screen content closed.",
    "Rewarded interstitial ad failed to open full screen content with error : "};

inline constexpr FormatTexts kAppOpenTexts{
    "Loading the app open ad.",
    "app open ad failed to load an ad with error : ",
    "App open ad loaded with response : ",
    "App open ad paid ",
    "App open ad recorded an impression.",
    "App open ad was clicked.",
    "App open ad full screen content opened.",
    "App open ad full screen content closed.",
    "App open ad failed to open full screen content with error : "};

// The last entry is null, so code that logs a failed opening must not use it for banners: building
// a `std::string` from a null pointer is undefined.
inline constexpr FormatTexts kBannerTexts{
    "Loading banner ad.",
    "Banner view failed to load an ad with error : ",
    "Banner view loaded an ad with response : ",
    "Banner view paid ",
    "Banner view recorded an impression.",
    "Banner view was clicked.",
    "Banner view full screen content opened.",
    "Banner view full screen content closed.",
    nullptr};

// The result refers to one of the constants above, so it stays valid after the call and may be
// captured by handlers.
inline const FormatTexts& TextsOf(engine::AdFormat format) {
  switch (format) {
    case engine::AdFormat::Interstitial: return kInterstitialTexts;
    case engine::AdFormat::Rewarded: return kRewardedTexts;
    case engine::AdFormat::RewardedInterstitial: return kRewardedInterstitialTexts;
    case engine::AdFormat::AppOpen: return kAppOpenTexts;
    case engine::AdFormat::Banner: break;
  }
  // Banner leaves the switch and ends here, as would a value outside the enum, so a set is
  // returned in every case.
  return kBannerTexts;
}

/// "Interstitial ad paid 1200 USD."
inline std::string PaidLine(const char* prefix, const engine::AdValue& value) {
  // `prefix` must not be null and must bring its own trailing space.
  return std::string(prefix) + std::to_string(value.value) + " " + value.currencyCode + ".";
}

}  // namespace game
