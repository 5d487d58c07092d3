/*
 * Claims the single instance on waking, then asks the analytics service to check its dependencies
 * and finishes the setup in the answer. Without a service, or with any status but available, it
 * logs the reason and subscribes to nothing.
 */
#include "game/ads/BeaconManager.h"

#include "engine/Log.h"

namespace game {

namespace Log = engine::Log;

void BeaconManager::Awake() {
  // The reference reads as null once the first instance is destroyed, so a later one can then take
  // its place.
  if (BeaconManager* first = _instance.get(); first && first != this) {
    world().Destroy(&gameObject());
    return;
  }
  _instance = engine::Ref<BeaconManager>(this);
  world().DontDestroyOnLoad(gameObject());
  InitializeBeacon();
}

void BeaconManager::InitializeBeacon() {
  engine::AnalyticsSdk* sdk = world().analytics;
  if (!sdk) {
    Log::Warning("BeaconManager: no analytics service, messaging is off");
    return;
  }
  engine::MainThreadDispatcher* dispatcher = &world().dispatcher;
  // The answer may come after this object is destroyed, so the queued job checks this reference
  // before it writes `_app`.
  const engine::Ref<BeaconManager> self(this);
  sdk->CheckAndFixDependenciesAsync([sdk, dispatcher, self](engine::DependencyStatus status) {
    if (status != engine::DependencyStatus::Available) {
      Log::Error(std::string("[BEACON] Could not resolve all dependecies: ") + engine::DependencyStatusName(status));
      return;
    }
    std::shared_ptr<engine::AnalyticsApp> app = sdk->DefaultInstance();
    dispatcher->Enqueue([self, app] {
      if (BeaconManager* b = self.get()) b->_app = app;
    });
    sdk->LogEvent("Analytics test");
    sdk->SubscribeTokenReceived(&BeaconManager::OnTokenReceived);
    sdk->SubscribeMessageReceived(&BeaconManager::OnMessageReceived);
    Log::Info("Beacon Initialized");
  });
}

void BeaconManager::OnTokenReceived(const std::string&) {
  // The token identifies the device to the push service: it stays out of the log.
  Log::Info("BeaconManager: Received a push registration token");
}

void BeaconManager::OnMessageReceived(const engine::PushMessage& message) {
  // Messages without a notification part are dropped without a log line.
  if (!message.notification) return;
  Log::Info("[BEACON] From: " + message.from + ", Title: " + message.notification->title +
            ", Text: " + message.notification->body);
}

}  // namespace game
