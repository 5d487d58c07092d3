/*
 * Asks for a review inside the app and falls back to the store page when that cannot be started.
 * LaunchReview obtains a manager, requests the flow and launches it from the request's callback. A
 * missing service, manager or review info, an error code or an exception each lead to OpenUrl.
 */
#include "game/flow/StoreReview.h"

#include <exception>
#include <memory>

#include "engine/Log.h"
#include "engine/Review.h"
#include "game/ads/AdsManager.h"

namespace game {

namespace Log = engine::Log;

std::string StoreReview::StorePageUrl(const std::string& identifier) {
  return "https://play.google.com/store/apps/details?id=" + identifier;
}

void StoreReview::OpenUrl(engine::World& world) {
  world.application.OpenURL(StorePageUrl(world.application.identifier));
}

void StoreReview::LaunchReview(engine::World& world) {
  // Raised before the path is chosen, so the three flags are set for the in-app flow and the store
  // page alike.
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->isRewardedInterstitialAdShowing = true;
    ads->isRewardAdShowing = true;
    ads->isInterstitialAdShowing = true;
  }
  engine::ReviewService* service = world.review;
  if (!service) {
    Log::Info("StoreReview: no in-app review on this platform, opening the store page");
    OpenUrl(world);
    return;
  }
  // The callback answers in a later frame and keeps this plain pointer, so the world has to exist
  // until then.
  engine::World* w = &world;
  try {
    // The manager has to outlive this call: the request answers in a later frame.
    std::shared_ptr<engine::ReviewManager> manager = service->CreateReviewManager();
    if (!manager) {
      OpenUrl(world);
      Log::Info("StoreReview: the review service gave no review manager");
      return;
    }
    manager->RequestReviewFlow([w, manager](engine::ReviewErrorCode error, std::shared_ptr<engine::ReviewInfo> info) {
      if (error != engine::ReviewErrorCode::NoError) {
        Log::Info(std::string("StoreReview: the review flow request failed (") + engine::ReviewErrorCodeName(error) +
                  "), opening the store page");
        OpenUrl(*w);
        return;
      }
      if (!info) {
        Log::Info("StoreReview: Review information missing, opening the store page");
        OpenUrl(*w);
        return;
      }
      Log::Info("StoreReview: Review information obtained, launching the review flow");
      // The callback needs its own try: by the time it runs, LaunchReview has normally returned
      // and the outer catch no longer applies.
      try {
        // The empty callback still captures the manager, which keeps it alive for as long as the
        // launched flow holds the callback.
        manager->LaunchReviewFlow(info, [manager](engine::ReviewErrorCode) {});  // the result says nothing
      } catch (const std::exception& e) {
        OpenUrl(*w);
        Log::Info(std::string("StoreReview: ") + e.what());
      }
    });
  } catch (const std::exception& e) {
    OpenUrl(world);
    Log::Info(std::string("StoreReview: ") + e.what());
  }
}

}  // namespace game
