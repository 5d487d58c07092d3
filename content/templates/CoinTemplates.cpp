#include "content/templates/CoinTemplates.h"

#include "content/templates/Layers.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "game/stage/Coin.h"
#include "game/stage/CoinManager.h"

namespace content {

namespace {

engine::GameObject& CreateCoinTemplate(engine::World& world) {
  engine::GameObject& coin = world.CreateTemplate("Coin");
  coin.layer = kTrackLayer;  // meets only the crowd, never its neighbours in the cluster
  coin.AddComponent<game::Coin>();
  // A little larger than the picture's disc: at road speed a unit brushing the rim still collects it.
  auto& trigger = coin.AddComponent<engine::SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = kCoinSize * 0.6f;

  auto& picture = coin.AddComponent<engine::SpriteRenderer>();
  picture.sprite = world.resources.LoadSprite("art/items/coin");
  picture.size = {kCoinSize, kCoinSize};
  picture.pivot = {0.5f, 0.5f};  // the coin's centre at the cluster's height, not its lower rim
  picture.billboard = engine::Billboard::Vertical;
  return coin;
}

}  // namespace

CoinTemplates CreateCoinTemplates(engine::World& world) {
  CoinTemplates made;
  made.coin = &CreateCoinTemplate(world);

  engine::GameObject& cluster = world.CreateTemplate("CoinCluster");
  auto& coins = cluster.AddComponent<game::CoinManager>();
  coins.coinPrefab = engine::Ref<engine::GameObject>(made.coin);
  coins.DistanceFactor = kCoinSpiralSpacing;
  coins.Radius = kCoinSpiralAngle;
  made.cluster = &cluster;
  return made;
}

}  // namespace content
