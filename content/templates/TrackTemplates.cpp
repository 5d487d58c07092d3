#include "content/templates/TrackTemplates.h"

#include "content/templates/EnemyTemplates.h"
#include "content/templates/GateTemplates.h"
#include "content/templates/Layers.h"
#include "game/stage/TrackObjectPool.h"

namespace content {

TrackTemplates CreateTrackTemplates(engine::World& world) {
  // The templates carry the track layer; the world that holds them lets it ignore itself.
  ConfigureLayers(world);
  TrackTemplates made;
  made.hazards = CreateHazardTemplates(world);
  made.gateChoice = &CreateGateChoiceTemplate(world);
  made.enemy = &CreateEnemyTemplate(world);
  made.enemyEncounter = &CreateEnemyEncounterTemplate(world, *made.enemy);
  made.coins = CreateCoinTemplates(world);
  return made;
}

void ConfigureTrackObjectPool(game::TrackObjectPool& pool, const TrackTemplates& templates) {
  pool.obstaclePrefabs.clear();
  for (engine::GameObject* hazard : templates.hazards.InOrder())
    if (hazard) pool.obstaclePrefabs.emplace_back(hazard);
  pool.gateChoicePrefab = engine::Ref<engine::GameObject>(templates.gateChoice);
  pool.enemyEncounterPrefab = engine::Ref<engine::GameObject>(templates.enemyEncounter);
  pool.coinManagerPrefab = engine::Ref<engine::GameObject>(templates.coins.cluster);
  // Left empty on purpose: the pool takes the coin from the cluster template when it wakes.
  pool.coinPrefab = nullptr;
}

game::TrackObjectPool& CreateTrackObjectPool(engine::World& world, const TrackTemplates& templates) {
  engine::GameObject& holder = world.CreateGameObject("TrackObjectPool");
  // Asleep while it is set up: outside a scene builder a component wakes inside AddComponent.
  holder.SetActive(false);
  auto& pool = holder.AddComponent<game::TrackObjectPool>();
  ConfigureTrackObjectPool(pool, templates);
  holder.SetActive(true);
  return pool;
}

}  // namespace content
