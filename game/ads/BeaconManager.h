#pragma once
// Starts the analytics and push-messaging service once per process: the first BeaconManager
// survives every scene load, a later one destroys its own object. When the service reports its
// dependencies available it records one analytics event and listens for the push registration
// token and incoming notifications, which it only logs (never the token's value).
//
// The service answers on its own thread: the handlers only log, log the event and subscribe; the
// one field write (the app handle) is handed to the main thread.

#include <memory>
#include <string>

#include "engine/Analytics.h"
#include "engine/World.h"

namespace game {

class BeaconManager : public engine::Behaviour<BeaconManager> {
 public:
  /// The one surviving instance (none once it is destroyed).
  static inline engine::Ref<BeaconManager> _instance;
  /// The service's default application, kept after a successful start.
  std::shared_ptr<engine::AnalyticsApp> _app;

  void Awake() override;
  void InitializeBeacon();
  /// Push registration token handler (any thread).
  static void OnTokenReceived(const std::string& token);
  /// Push message handler (any thread): logs messages that carry a notification.
  static void OnMessageReceived(const engine::PushMessage& message);
};

}  // namespace game
