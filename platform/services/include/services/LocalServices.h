#pragma once
// Every local service stand-in of a desktop build in one place: their settings, the command-line
// flags that set them, and a bundle that creates them and plugs them into a World.
//
//   platform::ServiceSettings services;
//   for (int i = 1; i < argc; ++i) {
//     std::string error;
//     if (platform::ParseServiceFlag(argc, argv, i, services, error)) continue;
//     if (!error.empty()) { fprintf(stderr, "%s\n", error.c_str()); return 2; }
//     ... the app's own flags ...
//   }
//   platform::LocalServices local(world, services, &saveStore);  // destroyed before the world
//
// The analytics stand-in (LocalAnalyticsSdk) takes no flags and is created by the app as before.

#include <string>

#include "engine/SaveStore.h"
#include "engine/World.h"
#include "services/HouseAdNetwork.h"
#include "services/LocalConsentSdk.h"
#include "services/LocalReviewService.h"
#include "services/OsReachability.h"

namespace platform {

struct ServiceSettings {
  AdsStandInSettings ads;
  ConsentStandInSettings consent;
  ReviewStandInSettings review;
  ReachabilitySettings reachability;
};

/// Reads the service flag at argv[i] (and its value, advancing i). True when it was one; false
/// with an empty `error` when argv[i] is no service flag, false with a message when its value is
/// bad. Values may also be given as --flag=value.
bool ParseServiceFlag(int argc, const char* const* argv, int& i, ServiceSettings& settings, std::string& error);

/// The flags and their meaning, for an app's usage text.
const char* ServiceFlagsUsage();

/// The stand-ins for one world: created with their settings and attached as world.ads,
/// world.consent and world.review; the reachability writes world.application. Destroy the bundle
/// before the world; it detaches itself.
class LocalServices {
 public:
  LocalServices(engine::World& world, const ServiceSettings& settings, engine::SaveStore* store);
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  HouseAdNetwork ads;
  LocalConsentSdk consent;
  LocalReviewService review;
  OsReachability reachability;

 private:
  engine::World& world_;
};

}  // namespace platform
