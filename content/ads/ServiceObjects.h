#pragma once
// The process-lifetime service objects of the first scene: the ad manager and the messaging
// bootstrap. Both keep themselves alive across scene loads; a second call makes duplicates that
// destroy themselves.

#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/ads/BeaconManager.h"

namespace content {

/// The ad manager as crowdrun ships it: the house network's test unit ids (until a live build
/// sets isTestAD false), no app-open ad on every return to the app (isNewStart stays set: the
/// loading flow shows one per launch), the showing markers clear. Also registers the manager's
/// operations for call-by-name (MethodRegistry). Also makes the "AD_LoadFailed" notice template.
game::AdsManager& CreateAdsManager(engine::World& world);

game::BeaconManager& CreateBeaconManager(engine::World& world);

}  // namespace content
