#pragma once
// The "LoadingUI_Prefab" template: the persistent loading overlay the game enters its "Game" scene
// through. A full-screen cover over every game panel (but under the ads' own screens) with a runner
// and a filling bar; LoadingSceneController on the root, its canvas group starting transparent.

#include "engine/World.h"

namespace content {

/// Over every panel of the game's scenes, under the load-failed notice and the ad network's screens.
inline constexpr int kLoadingOverlaySortingOrder = 20000;

/// The overlay template of `world`, registered under "LoadingUI_Prefab": built on the first call,
/// the same object on every later one.
engine::GameObject& LoadingOverlayTemplate(engine::World& world);

}  // namespace content
