#pragma once
// The ad manager's template resources.

#include "engine/World.h"

namespace content {

/// The resource name the ad manager loads its notice from.
inline constexpr const char* kAdLoadFailedTemplate = "AD_LoadFailed";

/// Builds the "AD_LoadFailed" notice (a short card: no ad is available right now) and registers
/// it with the world's resources. The template is saved hidden: the ad manager shows it for two
/// seconds. Returns the template root.
engine::GameObject& RegisterAdLoadFailedTemplate(engine::World& world);

}  // namespace content
