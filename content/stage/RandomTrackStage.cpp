/*
 * Connects the random placement to the scenes: one function builds the pool, another builds the
 * TrackManager on a StageRoad. Both take their gate from SingleGateTemplate, which keeps one
 * template per world, so pool and manager refer to the same object whichever is built first.
 */
#include "content/stage/RandomTrackStage.h"

#include "content/stage/RandomTrack.h"
#include "content/templates/GateTemplates.h"
#include "game/stage/TrackObjectPool.h"

namespace content {

namespace {

// The template, made once per world and kept by the world.
struct RandomTrackContent {
  // Takes the world to suit how the service is created, but needs nothing from it; the gate stays
  // null until first asked for.
  explicit RandomTrackContent(engine::World&) {}
  engine::GameObject* singleGate = nullptr;
};

}  // namespace

engine::GameObject& SingleGateTemplate(engine::World& world, engine::GameObject& enemyTemplate) {
  RandomTrackContent& content = world.Service<RandomTrackContent>();
  // Only the first call in a world uses `enemyTemplate`; later calls return the existing gate,
  // even if given a different enemy.
  if (!content.singleGate) content.singleGate = &CreateSingleGateTemplate(world, enemyTemplate);
  return *content.singleGate;
}

game::TrackObjectPool& CreateRandomTrackPool(engine::World& world, const TrackTemplates& templates) {
  engine::GameObject& host = world.CreateGameObject("TrackObjectPool");
  host.SetActive(false);  // configured before it wakes: it fills exactly what it is told at Awake
  auto& pool = host.AddComponent<game::TrackObjectPool>();
  // templates.enemy is dereferenced even when the gate already exists, so it must not be null.
  ConfigureRandomTrackPool(pool, templates, SingleGateTemplate(world, *templates.enemy));
  host.SetActive(true);
  return pool;
}

game::TrackManager& CreateRandomTrackStage(engine::World& world, const StageRoad& road, const TrackTemplates& templates) {
  RandomTrackRoad where;
  where.roadMeshHolder = road.meshHolder;
  where.startLine = road.startLine;
  where.finishLine = road.finishLine;
  where.roadCreator = road.path;
  // The road's transforms must already be built, because the manager wakes inside this call and
  // reads the start and finish lines.
  return CreateRandomTrack(world, templates, SingleGateTemplate(world, *templates.enemy), where);
}

}  // namespace content
