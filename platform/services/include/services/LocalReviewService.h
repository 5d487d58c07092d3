#pragma once
// A local stand-in for the in-app store review service. Knobs choose what a request for a review
// flow answers: information (the review card opens when launched), no information, an error, or
// an exception thrown by the service itself. The review card is a real panel over the game: five
// stars and "Not now"; while it is up the game is told it went to the background, as the store's
// own review sheet does.
//
// Every callback runs on the main thread, a frame or more after the call (FramePhase::Input).
// Managers are thin: the answers are kept by the service, so a manager may be dropped right after
// asking. Lifetime: destroy the service before its World.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Review.h"
#include "engine/World.h"

namespace platform {

struct ReviewStandInSettings {
  enum class Outcome { Success, NoInfo, Error, Throw };
  Outcome outcome = Outcome::Success;  ///< Throw: creating a review manager throws
  bool throwOnRequest = false;         ///< requesting a flow throws
  int latencyFrames = 2;               ///< frames before a request is answered (>= 1)
  int autoCloseFrames = 0;             ///< > 0: the review card closes itself (headless runs)
};

class LocalReviewService final : public engine::ReviewService, public engine::FrameSystem {
 public:
  explicit LocalReviewService(engine::World& world, ReviewStandInSettings settings = {});
  ~LocalReviewService() override;
  LocalReviewService(const LocalReviewService&) = delete;
  LocalReviewService& operator=(const LocalReviewService&) = delete;

  void SetSettings(const ReviewStandInSettings& settings) { settings_ = settings; }
  const ReviewStandInSettings& settings() const { return settings_; }

  std::unique_ptr<engine::ReviewManager> CreateReviewManager() override;
  void OnFramePhase(engine::FramePhase phase) override;

  // ---- The player's side, for tests and tools ----
  bool cardVisible() const;
  /// Taps star 1..5 (a rating) or "Not now" (0) on the card; false without a card.
  bool Rate(int stars);
  /// The last rating given, 0 when none.
  int lastRating() const { return lastRating_; }
  int requests() const { return requests_; }
  int launches() const { return launches_; }
  engine::GameObject* card() const;

  // Used by the managers.
  void Request(std::function<void(engine::ReviewErrorCode, std::shared_ptr<engine::ReviewInfo>)> done);
  void Launch(std::shared_ptr<engine::ReviewInfo> info, std::function<void(engine::ReviewErrorCode)> done);

 private:
  struct Pending {
    int frames;
    std::function<void()> call;
  };
  void Later(std::function<void()> call);
  void BuildCard();
  void CloseCard(int stars);

  engine::World& world_;
  ReviewStandInSettings settings_;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;
  std::function<void(engine::ReviewErrorCode)> launchDone_;
  int cardFrames_ = 0;
  int lastRating_ = 0;
  int requests_ = 0;
  int launches_ = 0;
  int nextRequestId_ = 1;
  engine::Ref<engine::GameObject> card_;
};

}  // namespace platform
