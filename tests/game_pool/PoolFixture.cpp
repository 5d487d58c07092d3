/*
 * Builds a two-scene world in which pool tests can run without the real game content. The
 * constructor makes inactive building blocks as templates and registers "Loading", which creates
 * the pool, and "Game", which creates the road and the game state. Tests set the `configure` or
 * `buildGame` callbacks first, since each is read only when its scene loads; Boot then loads both
 * scenes in order, and FillPool runs frames until the pool reports itself ready.
 */
#include "PoolFixture.h"

#include <cstdlib>

#include "content/templates/GateTemplates.h"
#include "content/templates/Layers.h"
#include "engine/Physics.h"
#include "engine/Tween.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/EnemyManager.h"
#include "game/stage/Gate.h"
#include "game/stage/obstacles/Cactus.h"

using namespace engine;

namespace pooltest {

namespace {

// A hazard that stands still: enough to see the pool's hand-out hooks run.
GameObject& MakeHazard(World& world, const char* name, Vector3 scale) {
  GameObject& hazard = world.CreateTemplate(name);
  hazard.tag = "Obstacle";
  hazard.transform().SetLocalScale(scale);
  auto& cactus = hazard.AddComponent<game::Cactus>();
  cactus.randomizeStaticX = false;
  hazard.AddComponent<BoxCollider>().size = {1, 2, 1};
  world.CreateTemplateChild("Arm", hazard.transform());
  return hazard;
}

GameObject& MakeSingleGate(World& world) {
  GameObject& gate = world.CreateTemplate("SingleGate");
  gate.tag = "Gate";
  gate.AddComponent<game::Gate>();
  gate.AddComponent<BoxCollider>().size = {4, 3, 0.3f};
  return gate;
}

// The enemy is a template of its own, not a child of the zone: the manager on "Group" holds it as
// a prefab reference. The zone is the root and carries the trigger-sized box, so it is what the
// pool is given.
GameObject& MakeEncounter(World& world) {
  GameObject& enemy = world.CreateTemplate("Enemy");
  enemy.tag = "Enemy";
  enemy.AddComponent<BoxCollider>().size = {0.4f, 0.8f, 0.4f};

  GameObject& zone = world.CreateTemplate("EnemyZoneTemplate");
  zone.tag = "EnemyZone";
  zone.AddComponent<BoxCollider>().size = {8, 4, 10};
  GameObject& group = world.CreateTemplateChild("Group", zone.transform());
  auto& manager = group.AddComponent<game::EnemyManager>();
  manager.enemyPrefab = Ref<GameObject>(enemy);
  manager.DistanceFactor = 0.3f;
  manager.Radius = 2.39996f;
  return zone;
}

}  // namespace

// The scene callbacks capture `this`, so the fixture must stay at one address while its world
// lives.
PoolWorld::PoolWorld() {
  world = std::make_unique<World>();
  world->time.fixedStep = 1.0f / 60.0f;
  world->saveStore = &store;
  content::ConfigureLayers(*world);
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) world->resources.SetRoot(assets);

  coins = content::CreateCoinTemplates(*world);
  gateChoice = &content::CreateGateChoiceTemplate(*world);
  gate = &MakeSingleGate(*world);
  encounter = &MakeEncounter(*world);
  hazards = {&MakeHazard(*world, "HzTestA", {1, 1, 1}), &MakeHazard(*world, "HzTestB", {2, 2, 2})};

  world->RegisterScene("Loading", [this](World& w, Scene&) {
    w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
    auto& pool = w.CreateGameObject("TrackObjectPool").AddComponent<game::TrackObjectPool>();
    if (configure) configure(pool);
  });
  world->RegisterScene("Game", [this](World& w, Scene&) {
    GameObject& road = w.CreateGameObject("Road");
    auto& state = w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
    state.Road = Ref<Transform>(road.transform());
    // Runs last, so the callback can already find the road and the game manager.
    if (buildGame) buildGame(w, road.transform());
  });
}

// The world holds a raw pointer to `store`, so it goes while the other members are still alive.
PoolWorld::~PoolWorld() { world.reset(); }

// Only stores the settings, so call it before Boot. Four clusters are made ahead, and the coin
// tests count on that: a fifth fetch reuses a returned cluster or makes a new one.
void PoolWorld::UseSmallPool(int obstacles, int coinCount) {
  configure = [this, obstacles, coinCount](game::TrackObjectPool& p) {
    p.obstaclePrefabs = {Ref<GameObject>(hazards[0]), Ref<GameObject>(hazards[1])};
    p.gatePrefab = Ref<GameObject>(gate);
    p.gateChoicePrefab = Ref<GameObject>(gateChoice);
    p.enemyEncounterPrefab = Ref<GameObject>(encounter);
    p.coinManagerPrefab = Ref<GameObject>(coins.cluster);
    p.obstaclePoolSize = obstacles;
    p.gatePoolSize = 3;
    p.gateChoicePoolSize = 2;
    p.enemyEncounterPoolSize = 2;
    p.coinManagerPoolSize = 4;
    p.coinPoolSize = coinCount;
  };
}

game::TrackObjectPool& PoolWorld::Boot() {
  world->LoadSceneImmediately("Loading");
  world->LoadSceneImmediately("Game");
  return pool();
}

// Returns the frames run, 0 if the pool was ready already. A result equal to `limit` may mean
// success on the last frame or none at all, so check IsInitialized afterwards.
int PoolWorld::FillPool(int limit) {
  int frames = 0;
  while (!pool().IsInitialized() && frames < limit) {
    world->RunFrames(1);
    ++frames;
  }
  return frames;
}

// Needs "Game" loaded, as the result is dereferenced unchecked.
game::GameManager& PoolWorld::game() const { return *world->FindObjectOfType<game::GameManager>(true); }

Transform& PoolWorld::road() const { return world->Find("Road")->transform(); }

GameObject& MakeUnit(World& world, Vector3 position) {
  GameObject& unit = world.CreateGameObject("Unit");
  unit.tag = "Chibi";
  unit.layer = content::kCrowdLayer;
  unit.transform().SetPosition(position);
  unit.AddComponent<BoxCollider>().size = {0.3f, 0.6f, 0.3f};
  return unit;
}

}  // namespace pooltest
