#pragma once
// Facts about the running application and the services the platform gives it.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class ThreadPriority { Low, BelowNormal, Normal, High };

struct Application {
  std::string version = "0.1.0";
  std::string identifier = "com.crowdrun.game";
  /// What the platform reports; tests and the headless backend set it directly.
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // Background loading budget: inert on this engine (scenes build in one step) but kept so the
  // loading flow can read, change and restore it.
  ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
  int asyncUploadTimeSlice = 2;   ///< ms
  int asyncUploadBufferSize = 16; ///< MB
  /// Frames a background scene load takes to reach 0.9.
  int backgroundLoadFrames = 10;
  /// How the platform opens a URL; the default only logs it.
  std::function<void(const std::string&)> openUrl;
  /// Every URL opened, for tests and for platforms without a browser.
  std::vector<std::string> openedUrls;
  int garbageCollections = 0;

  void OpenURL(const std::string& url);
  /// A garbage-collection request: C++ frees memory as it goes, so this only counts the request.
  void CollectGarbage() { ++garbageCollections; }
};

/// Runs actions queued from any thread on the main thread, in the next frame's update slot.
class MainThreadDispatcher {
 public:
  void Enqueue(std::function<void()> action);
  /// Runs everything queued so far (actions queued while draining wait for the next frame).
  void Drain();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;
};

}  // namespace engine
