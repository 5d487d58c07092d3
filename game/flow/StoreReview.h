#pragma once
// Starts the store's in-app review flow; where the flow is not available, fails or hands back no
// information, it opens the game's page on the store instead. No state of its own.

#include <string>

#include "engine/World.h"

namespace game {

class StoreReview {
 public:
  /// Marks the ad manager's full-screen ads as showing (so coming back shows no app-open ad),
  /// then requests and launches the review flow.
  static void LaunchReview(engine::World& world);
  /// Opens the store's app-details page of this application.
  static void OpenUrl(engine::World& world);
  /// The store's app-details address for an application identifier.
  static std::string StorePageUrl(const std::string& identifier);
};

}  // namespace game
