#pragma once
// What the loading flow puts into the first scene, besides the save cache and the pools: the ad
// manager and the messaging bootstrap (both persistent), the loading overlay's template, the
// loading budget optimizer (kept until "Game" has loaded) and the loading screen itself, which
// fades in, loads the next scene of the build order behind a progress bar and holds at 100% for
// the app-open ad.
//
// The screen: the day sky, the game's title over its icon, the bar with the percentage under it
// and the version at the foot, all inside the screen's safe area.

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {
class LoadingManager;
class LoadingSceneOptimizer;
}  // namespace game

namespace content {

struct LoadingScreen {
  engine::GameObject* canvas = nullptr;
  game::LoadingManager* manager = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  engine::ui::Slider* bar = nullptr;
  engine::ui::Text* percent = nullptr;
  engine::ui::Text* version = nullptr;
};

/// The loading screen, a root "LoadingCanvas" of the active scene with its LoadingManager wired.
LoadingScreen CreateLoadingScreen(engine::World& world);

/// The loading budget optimizer on a root object of the active scene, made to survive scene loads
/// once it has started (so that it is still there when "Game" loads).
game::LoadingSceneOptimizer& CreateLoadingSceneOptimizer(engine::World& world);

/// Everything above, in the scene being built: ad manager and messaging bootstrap, overlay
/// template, optimizer, loading screen.
void BuildLoadingFlow(engine::World& world);

}  // namespace content
