#pragma once
// The in-app store review service: asks the store for a review flow and launches it over the
// game. The engine only knows this interface; platform/services holds a local stand-in. Where no
// review flow is available the game opens the store page through Application::OpenURL instead.
//
// Threads. Calls are made on the main thread; callbacks run on the main thread in a later frame.
// Creating a manager or requesting a flow may throw (std::exception) when the store is missing.

#include <functional>
#include <memory>

namespace engine {

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, PlayStoreNotFound };
const char* ReviewErrorCodeName(ReviewErrorCode code);

/// What a successful request hands back; passed on to LaunchReviewFlow.
struct ReviewInfo {
  int requestId = 0;
};

class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  /// Asks for a review flow; `done` gets an error code and, on success, the flow's information.
  virtual void RequestReviewFlow(std::function<void(ReviewErrorCode error, std::shared_ptr<ReviewInfo> info)> done) = 0;
  /// Shows the review card; `done` when the player is back in the game (the result says nothing
  /// about whether a review was written).
  virtual void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(ReviewErrorCode error)> done) = 0;
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  /// A new review manager; may throw.
  virtual std::unique_ptr<ReviewManager> CreateReviewManager() = 0;
};

}  // namespace engine
