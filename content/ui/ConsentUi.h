#pragma once
// The consent component with its error popup and privacy buttons.
//
// Scene data chosen for crowdrun: once the consent service says ads may be requested, the
// consent component calls the ad manager's LoadBannerAd, so the bottom banner only ever appears
// after consent. The privacy-options button is a small gear in the top-left corner (greyed out
// where the service requires no privacy options); the reset button is optional.

#include "engine/World.h"
#include "game/ads/GDPR.h"

namespace content {

struct ConsentUiOptions {
  /// Where the privacy buttons go; none: a canvas of their own.
  engine::Transform* buttonParent = nullptr;
  /// Also offer "reset consent" beside the gear.
  bool resetButton = false;
};

/// Builds the consent component (its target is the ad manager that exists now, if any), the error
/// popup (with an OK button that closes it) and the privacy buttons.
game::GDPR& CreateConsent(engine::World& world, const ConsentUiOptions& options = {});

}  // namespace content
