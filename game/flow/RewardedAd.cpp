/*
 * Looks up the ad manager before touching the reward, so without one the reward is dropped
 * unregistered; true means only that an ad was requested.
 */
#include "game/flow/RewardedAd.h"

#include <string>
#include <utility>

#include "engine/Log.h"
#include "game/ads/AdsManager.h"

namespace game {

bool ShowRewardedAdFor(std::string_view who, ADCompleteDelegate reward) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    engine::Log::Warning(std::string(who) + ": no AdsManager, the rewarded ad cannot be shown");
    return false;
  }
  // Registered first, so the reward is in place however soon the ad finishes.
  AdsManager::AddMethodOnRewardAdComplete(std::move(reward));
  ads->ShowRewardedAd();
  return true;
}

}  // namespace game
