/*
 * Creates the ad and messaging objects, a new one on each call. The ad object stays inactive while
 * its flags are set, and its notice template and by-name methods are registered before the
 * component is added.
 */
#include "content/ads/ServiceObjects.h"

#include "content/templates/AdTemplates.h"

namespace content {

game::AdsManager& CreateAdsManager(engine::World& world) {
  RegisterAdLoadFailedTemplate(world);
  game::AdsManager::RegisterPublicMethods();
  engine::GameObject& object = world.CreateGameObject("AdsManager");
  object.SetActive(false);  // settings first, then it wakes with them
  auto& ads = object.AddComponent<game::AdsManager>();
  ads.isTestAD = true;
  ads.isNewStart = true;
  ads.isGDPRShowing = false;
  object.SetActive(true);
  return ads;
}

game::BeaconManager& CreateBeaconManager(engine::World& world) {
  return world.CreateGameObject("BeaconManager").AddComponent<game::BeaconManager>();
}

}  // namespace content
