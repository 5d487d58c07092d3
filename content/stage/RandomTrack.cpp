/*
 * Wires the random placement to its templates and road. The pool gets the single gate on top of
 * the usual road templates, and the TrackManager gets the road's transforms, the hazards, the coin
 * cluster and that same gate. Both must have these before they wake: the pool is passed in still
 * asleep, and the manager is kept inactive here until it is complete.
 */
#include "content/stage/RandomTrack.h"

#include "game/stage/TrackManager.h"
#include "game/stage/TrackObjectPool.h"

namespace content {

void ConfigureRandomTrackPool(game::TrackObjectPool& pool, const TrackTemplates& templates,
                              engine::GameObject& singleGate) {
  ConfigureTrackObjectPool(pool, templates);
  // Set after the general setup, so nothing in that call can overwrite the gate.
  pool.gatePrefab = engine::Ref<engine::GameObject>(singleGate);
}

game::TrackManager& CreateRandomTrack(engine::World& world, const TrackTemplates& templates,
                                      engine::GameObject& singleGate, const RandomTrackRoad& road) {
  engine::GameObject& holder = world.CreateGameObject("TrackManager");
  // Asleep while it is wired: outside a scene builder a component wakes inside AddComponent, and
  // the placement reads the start and finish lines when it wakes.
  holder.SetActive(false);
  auto& manager = holder.AddComponent<game::TrackManager>();
  manager.roadMeshHolder = engine::Ref<engine::Transform>(road.roadMeshHolder);
  manager.startLine = engine::Ref<engine::Transform>(road.startLine);
  manager.finishLine = engine::Ref<engine::Transform>(road.finishLine);
  manager.roadCreator = engine::Ref<engine::PathCreator>(road.roadCreator);
  // Emptied first so the list holds only this track's hazards; null entries are skipped, so it may
  // end up shorter than the template set.
  manager.obstaclePrefabs.clear();
  for (engine::GameObject* hazard : templates.hazards.InOrder())
    if (hazard) manager.obstaclePrefabs.emplace_back(hazard);
  manager.coinManager = engine::Ref<engine::GameObject>(templates.coins.cluster);
  manager.gatePrefab = engine::Ref<engine::GameObject>(singleGate);
  // The manager wakes here, so any new field has to be assigned above this line.
  holder.SetActive(true);
  return manager;
}

}  // namespace content
