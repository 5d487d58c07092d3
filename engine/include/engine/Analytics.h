#pragma once
// The analytics and push-messaging service the game starts. The engine only knows this interface;
// platform/services holds a local stand-in. Callbacks may arrive on any thread: a handler that
// touches scene objects hands the work to World::dispatcher.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};

/// The status's name as the service reports it ("Available", "UnavailableMissing", ...).
const char* DependencyStatusName(DependencyStatus status);

/// The service's default application instance: an opaque handle the game only keeps.
struct AnalyticsApp {
  std::string name;
};

struct PushNotification {
  std::string title;
  std::string body;
};

struct PushMessage {
  std::string from;
  std::shared_ptr<PushNotification> notification;  ///< absent for data-only messages
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  /// Checks (and where it can, fixes) the service's dependencies; `done` may run on another thread.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  /// The default application instance, once dependencies are available.
  virtual std::shared_ptr<AnalyticsApp> DefaultInstance() = 0;
  virtual void LogEvent(std::string_view name) = 0;
  /// Messaging events; handlers may be called on another thread.
  virtual void SubscribeTokenReceived(std::function<void(const std::string& token)> handler) = 0;
  virtual void SubscribeMessageReceived(std::function<void(const PushMessage& message)> handler) = 0;
};

}  // namespace engine
