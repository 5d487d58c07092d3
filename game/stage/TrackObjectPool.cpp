#include "game/stage/TrackObjectPool.h"

#include <cassert>

#include "engine/Physics.h"
#include "game/crowd/EnemyManager.h"
#include "game/stage/Coin.h"
#include "game/stage/CoinManager.h"
#include "game/stage/GateManager.h"
#include "game/stage/Obstacle.h"

namespace game {

using engine::GameObject;
using engine::ObjectId;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {
constexpr std::string_view kGateKey = "Gate";
constexpr std::string_view kGateChoiceKey = "GateChoice";
constexpr std::string_view kEnemyEncounterKey = "EnemyEncounter";
constexpr std::string_view kCoinManagerKey = "CoinManager";
constexpr std::string_view kCoinKey = "Coin";
constexpr std::string_view kObstacleKeyPrefix = "Obstacle_";

bool NameHas(const GameObject& object, std::string_view part) { return object.name.find(part) != std::string::npos; }
}  // namespace


// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

void TrackObjectPool::Awake() {
  if (!AwakeSingleton()) return;
  Ref<TrackObjectPool> self(this);
  sceneUnloadedToken_ = world().AddSceneUnloaded([self](engine::Scene& scene) {
    if (TrackObjectPool* pool = self.get()) pool->OnSceneUnloaded(scene);
  });
  obstaclePools.clear();
  prefabScales.clear();
  instantiatedCounts.clear();
  Log("TrackObjectPool: Initialized");

  if (!coinPrefab && coinManagerPrefab) {
    if (const CoinManager* cluster = coinManagerPrefab->GetComponent<CoinManager>()) {
      coinPrefab = cluster->coinPrefab;
      const GameObject* coin = coinPrefab.get();
      LogParts(std::string_view("TrackObjectPool: Auto-extracted coin prefab from CoinManager: "),
               coin ? std::string_view(coin->name) : std::string_view());
    }
  }

  if (obstaclePrefabs.empty()) {
    Log("TrackObjectPool: No prefabs assigned, waiting for manual initialization");
    return;
  }
  Log("TrackObjectPool: Prefabs assigned in Inspector, starting auto-initialization");
  StartCoroutine(InitializePoolsProgressively(obstaclePrefabs, gatePrefab, coinManagerPrefab));
}

void TrackObjectPool::OnDestroy() {
  if (sceneUnloadedToken_) world().RemoveSceneUnloaded(sceneUnloadedToken_);
  sceneUnloadedToken_ = 0;
}

void TrackObjectPool::InitializePools(const std::vector<Ref<GameObject>>& obstacles, Ref<GameObject> gate,
                                      Ref<GameObject> coinManager) {
  if (isInitialized) {
    Log("TrackObjectPool: Already initialized, skipping");
    return;
  }
  if (poolContainer) {
    Log("TrackObjectPool: Initialization already in progress, skipping");
    return;
  }
  if (!obstacles.empty()) obstaclePrefabs = obstacles;
  if (gate) gatePrefab = gate;
  if (coinManager) coinManagerPrefab = coinManager;
  StartCoroutine(InitializePoolsProgressively(obstaclePrefabs, gatePrefab, coinManagerPrefab));
}

engine::Routine TrackObjectPool::InitializePoolsProgressively(std::vector<Ref<GameObject>> obstacles,
                                                              Ref<GameObject> gate, Ref<GameObject> coinManager) {
  Log("TrackObjectPool: Starting progressive initialization...");
  GameObject& containerObject = world().CreateGameObject("TrackObjectPoolContainer");
  containerObject.transform().SetParent(&transform(), true);
  containerObject.transform().SetLocalPosition(Vector3::Zero());
  poolContainer = Ref<Transform>(containerObject.transform());

  // The budget runs on across templates and kinds: every frame but the last makes exactly ten.
  int madeThisFrame = 0;
  auto budgetSpent = [&madeThisFrame] {
    if (++madeThisFrame < kObjectsPerFrame) return false;
    madeThisFrame = 0;
    return true;
  };

  for (const Ref<GameObject>& entry : obstacles) {
    const GameObject* prefab = entry.get();
    if (!prefab) continue;
    ObstaclePool& registered = RegisterObstaclePool(*prefab, obstaclePoolSize);
    // Copies: a later registration may move the entries around while this loop waits.
    const std::string countKey = registered.countKey;
    const std::string name = registered.prefabName;
    for (int i = 0; i < obstaclePoolSize; ++i) {
      const GameObject* live = entry.get();
      ObstaclePool* pool = live ? FindObstaclePool(*live) : nullptr;
      if (!pool) break;
      CreateIdle(pool->queue, *live, name, countKey);
      if (budgetSpent()) co_await engine::NextFrame{};
    }
  }

  struct KindFill {
    std::optional<RefQueue>* queue;
    Ref<GameObject> prefab;
    int size;
    std::string_view countKey;
  };
  const KindFill kinds[] = {
      {&gatePool, gate, gatePoolSize, kGateKey},
      {&gateChoicePool, gateChoicePrefab, gateChoicePoolSize, kGateChoiceKey},
      {&enemyEncounterPool, enemyEncounterPrefab, enemyEncounterPoolSize, kEnemyEncounterKey},
      {&coinManagerPool, coinManager, coinManagerPoolSize, kCoinManagerKey},
      {&coinPool, coinPrefab, coinPoolSize, kCoinKey},
  };
  for (const KindFill& kind : kinds) {
    const GameObject* prefab = kind.prefab.get();
    if (!prefab) continue;  // a kind without a template gets no queue at all
    RecordScale(*prefab);
    kind.queue->emplace(kind.size);
    CountFor(kind.countKey) = 0;
    for (int i = 0; i < kind.size; ++i) {
      const GameObject* live = kind.prefab.get();
      if (!live) break;
      CreateIdle(**kind.queue, *live, kind.countKey, kind.countKey);
      if (budgetSpent()) co_await engine::NextFrame{};
    }
  }

  isInitialized = true;
  LogParts(std::string_view("TrackObjectPool: Initialization complete - Obstacles: "),
           std::to_string(obstaclePools.size()), std::string_view(" types, Gates: "), std::to_string(gatePoolSize),
           std::string_view(", CoinManagers: "), std::to_string(coinManagerPoolSize), std::string_view(", Coins: "),
           std::to_string(coinPoolSize));
}

TrackObjectPool::ObstaclePool* TrackObjectPool::FindObstaclePool(const GameObject& prefab) {
  for (ObstaclePool& p : obstaclePools)
    if (p.prefab.id() == prefab.id()) return &p;
  return nullptr;
}

const TrackObjectPool::ObstaclePool* TrackObjectPool::FindObstaclePool(const GameObject& prefab) const {
  for (const ObstaclePool& p : obstaclePools)
    if (p.prefab.id() == prefab.id()) return &p;
  return nullptr;
}

TrackObjectPool::ObstaclePool& TrackObjectPool::RegisterObstaclePool(const GameObject& prefab, int capacity) {
  RecordScale(prefab);
  std::string countKey = std::string(kObstacleKeyPrefix) + prefab.name;
  CountFor(countKey) = 0;
  ObstaclePool fresh{Ref<GameObject>(const_cast<GameObject*>(&prefab)), prefab.name, std::move(countKey),
                     RefQueue(capacity)};
  // A template listed twice gets a new queue in its first place.
  if (ObstaclePool* existing = FindObstaclePool(prefab)) {
    *existing = std::move(fresh);
    return *existing;
  }
  obstaclePools.push_back(std::move(fresh));
  return obstaclePools.back();
}

void TrackObjectPool::RecordScale(const GameObject& prefab) {
  const Vector3 scale = prefab.transform().localScale();
  for (auto& [id, recorded] : prefabScales) {
    if (id == prefab.id()) {
      recorded = scale;
      return;
    }
  }
  prefabScales.emplace_back(prefab.id(), scale);
}

Vector3 TrackObjectPool::RecordedScale(const Ref<GameObject>& prefab) const {
  for (const auto& [id, recorded] : prefabScales)
    if (id == prefab.id()) return recorded;
  return Vector3::One();
}

int& TrackObjectPool::CountFor(std::string_view countKey) {
  for (auto& [key, count] : instantiatedCounts)
    if (key == countKey) return count;
  instantiatedCounts.emplace_back(std::string(countKey), 0);
  return instantiatedCounts.back().second;
}

int TrackObjectPool::InstantiatedCount(std::string_view countKey) const {
  for (const auto& [key, count] : instantiatedCounts)
    if (key == countKey) return count;
  return 0;
}

int TrackObjectPool::IdleCount(Kind kind) const {
  const std::optional<RefQueue>* queue = nullptr;
  switch (kind) {
    case Kind::Gate: queue = &gatePool; break;
    case Kind::GateChoice: queue = &gateChoicePool; break;
    case Kind::EnemyEncounter: queue = &enemyEncounterPool; break;
    case Kind::CoinManager: queue = &coinManagerPool; break;
    case Kind::Coin: queue = &coinPool; break;
  }
  return queue && *queue ? (*queue)->size() : -1;
}

int TrackObjectPool::IdleObstacleCount(const GameObject& prefab) const {
  const ObstaclePool* pool = FindObstaclePool(prefab);
  return pool ? pool->queue.size() : -1;
}

GameObject& TrackObjectPool::CreatePooled(const GameObject& prefab, std::string_view namePrefix,
                                          std::string_view countKey) {
  int& count = CountFor(countKey);
  const int index = count;
  GameObject& object = world().Instantiate(prefab, poolContainer.get());
  object.name.reserve(namePrefix.size() + 20);
  object.name.assign(namePrefix);
  object.name.append("_Pooled_");
  object.name.append(std::to_string(index));
  // Instantiate may have woken components that fetched from this pool; look the counter up again.
  CountFor(countKey) = index + 1;
  return object;
}

void TrackObjectPool::CreateIdle(RefQueue& queue, const GameObject& prefab, std::string_view namePrefix,
                                 std::string_view countKey) {
  GameObject& object = CreatePooled(prefab, namePrefix, countKey);
  object.SetActive(false);
  queue.Push(Ref<GameObject>(object));
}

// ---------------------------------------------------------------------------------------------
// Fetches
// ---------------------------------------------------------------------------------------------

GameObject* TrackObjectPool::PopLive(RefQueue& queue, const TrackObjectPool& pool, std::string_view destroyedLine) {
  while (!queue.empty()) {
    if (GameObject* object = queue.Pop().get()) return object;
    if (!destroyedLine.empty()) pool.Log(destroyedLine);
  }
  return nullptr;
}

void TrackObjectPool::Place(GameObject& object, Vector3 position, Quaternion rotation, Transform* parent) {
  Transform& t = object.transform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetParent(parent, true);
}

void TrackObjectPool::ActivateAllChildren(Transform& transform) {
  // By index: an activation may run callbacks that add children behind the walk.
  for (int i = 0; i < transform.childCount(); ++i) {
    Transform* child = transform.GetChild(i);
    if (!child) continue;
    child->gameObject().SetActive(true);
    ActivateAllChildren(*child);
  }
}

GameObject* TrackObjectPool::GetObstacle(Ref<GameObject> prefab, Vector3 position, Quaternion rotation,
                                         Transform* parent) {
  if (!isInitialized) {
    engine::Log::Error("TrackObjectPool: Not initialized! Call InitializePools first.");
    return nullptr;
  }
  const GameObject* templ = prefab.get();
  if (!templ) {
    engine::Log::Error("TrackObjectPool: Prefab is null!");
    return nullptr;
  }
  ObstaclePool* pool = FindObstaclePool(*templ);
  if (!pool) {
    LogParts(std::string_view("TrackObjectPool: Creating new pool for "), std::string_view(templ->name));
    pool = &RegisterObstaclePool(*templ, 0);
  }
  GameObject* object = PopLive(pool->queue, *this, "TrackObjectPool: Found destroyed object in pool, skipping");
  if (!object) {
    const std::string countKey = pool->countKey;  // the pool entry may move while the copy wakes
    object = &CreatePooled(*templ, templ->name, countKey);
    LogParts(std::string_view("TrackObjectPool: Expanded obstacle pool for "), std::string_view(templ->name));
  }
  Place(*object, position, rotation, parent);
  object->transform().SetLocalScale(RecordedScale(prefab));
  ActivateAllChildren(object->transform());
  object->SetActive(true);
  if (Obstacle* obstacle = object->GetComponent<Obstacle>()) obstacle->PrepareForPoolSpawn();
  activeObjects.Insert(object->id());
  return object;
}

GameObject* TrackObjectPool::GetGate(Vector3 position, Quaternion rotation, Transform* parent) {
  if (!isInitialized || !gatePool) {
    engine::Log::Error("TrackObjectPool: Gate pool not initialized!");
    return nullptr;
  }
  GameObject* object = PopLive(*gatePool, *this, "TrackObjectPool: Found destroyed gate in pool, skipping");
  if (!object) {
    const GameObject* templ = gatePrefab.get();
    if (!templ) {
      engine::Log::Error("TrackObjectPool: Gate pool exhausted and gatePrefab is null!");
      return nullptr;
    }
    object = &CreatePooled(*templ, kGateKey, kGateKey);
    Log("TrackObjectPool: Expanded gate pool");
  }
  Place(*object, position, rotation, parent);
  ActivateAllChildren(object->transform());
  object->SetActive(true);
  activeObjects.Insert(object->id());
  return object;
}

GameObject* TrackObjectPool::GetFromQueue(std::optional<RefQueue>& queue, const Ref<GameObject>& prefab,
                                          std::string_view countKey) {
  if (!queue || !isInitialized) {
    engine::Log::Error("TrackObjectPool: " + std::string(countKey) + " pool not initialized!");
    return nullptr;
  }
  if (GameObject* object = PopLive(*queue, *this, {})) return object;
  const GameObject* templ = prefab.get();
  if (!templ) return nullptr;
  return &CreatePooled(*templ, countKey, countKey);
}

GameObject* TrackObjectPool::GetGateChoice(Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* object = GetFromQueue(gateChoicePool, gateChoicePrefab, kGateChoiceKey);
  if (!object) return nullptr;
  Place(*object, position, rotation, parent);
  object->transform().SetLocalScale(RecordedScale(gateChoicePrefab));
  ActivateAllChildren(object->transform());
  object->SetActive(true);
  activeObjects.Insert(object->id());
  if (GateManager* gates = object->GetComponent<GateManager>()) gates->InitializeGates();
  return object;
}

GameObject* TrackObjectPool::GetEnemyEncounter(Vector3 position, Quaternion rotation, Transform* parent,
                                               int enemyCount) {
  GameObject* object = GetFromQueue(enemyEncounterPool, enemyEncounterPrefab, kEnemyEncounterKey);
  if (!object) return nullptr;
  Place(*object, position, rotation, parent);
  object->transform().SetLocalScale(RecordedScale(enemyEncounterPrefab));
  ActivateAllChildren(object->transform());
  // The fight switched the zone's colliders off; the next use needs them all back.
  colliderScratch_.clear();
  object->GetComponentsInChildren(colliderScratch_, true);
  for (engine::Collider* collider : colliderScratch_) collider->SetEnabled(true);
  colliderScratch_.clear();
  if (EnemyManager* group = object->GetComponentInChildren<EnemyManager>(true)) {
    group->gameObject().SetActive(true);
    group->ResetForPool();
    group->Init(enemyCount);
  }
  object->SetActive(true);
  activeObjects.Insert(object->id());
  return object;
}

GameObject* TrackObjectPool::GetCoinManager(Vector3 position, Quaternion rotation, Transform* parent) {
  if (!isInitialized || !coinManagerPool) {
    engine::Log::Error("TrackObjectPool: CoinManager pool not initialized!");
    return nullptr;
  }
  GameObject* object =
      PopLive(*coinManagerPool, *this, "TrackObjectPool: Found destroyed coin manager in pool, skipping");
  if (!object) {
    GameObject* templ = coinManagerPrefab.get();
    if (!templ) {
      engine::Log::Error("TrackObjectPool: CoinManager pool exhausted and coinManagerPrefab is null!");
      return nullptr;
    }
    // A cluster fills itself and starts its bob from wherever it stands the moment it wakes. A
    // copy of the active template would wake right here under the container and then bob towards
    // the container's height, down into the road. Made switched off, it wakes at the activation
    // below, already in its place, like every cluster made ahead.
    const bool templateActive = templ->activeSelf();
    templ->SetActive(false);
    object = &CreatePooled(*templ, kCoinManagerKey, kCoinManagerKey);
    templ->SetActive(templateActive);
    Log("TrackObjectPool: Expanded coin manager pool");
  }
  Place(*object, position, rotation, parent);
  // Activation fills the cluster from this pool, so it must come after placement.
  object->SetActive(true);
  activeObjects.Insert(object->id());
  return object;
}

GameObject* TrackObjectPool::GetCoin(Transform* parent) {
  if (!isInitialized || !coinPool) {
    engine::Log::Error("TrackObjectPool: Coin pool not initialized!");
    return nullptr;
  }
  GameObject* object = PopLive(*coinPool, *this, "TrackObjectPool: Found destroyed coin in pool, skipping");
  if (!object) {
    const GameObject* templ = coinPrefab.get();
    if (!templ) {
      engine::Log::Error("TrackObjectPool: Coin pool exhausted and coinPrefab is null!");
      return nullptr;
    }
    object = &CreatePooled(*templ, kCoinKey, kCoinKey);
    Log("TrackObjectPool: Expanded coin pool");
  }
  Transform& t = object->transform();
  t.SetParent(parent, false);
  t.SetLocalPosition(Vector3::Zero());
  t.SetLocalRotation(Quaternion::Identity());
  t.SetLocalScale(RecordedScale(coinPrefab));
  object->SetActive(true);
  activeObjects.Insert(object->id());
  return object;
}

// ---------------------------------------------------------------------------------------------
// Returns
// ---------------------------------------------------------------------------------------------

void TrackObjectPool::Park(GameObject& object) const {
  Transform& t = object.transform();
  t.SetParent(poolContainer.get(), false);
  t.SetLocalPosition(Vector3::Zero());
  t.SetLocalRotation(Quaternion::Identity());
}

void TrackObjectPool::ReturnCoin(GameObject* coin) {
  if (!coin) {
    Log("TrackObjectPool: Attempted to return null coin");
    return;
  }
  if (!activeObjects.Contains(coin->id())) {
    LogParts(std::string_view("TrackObjectPool: Coin "), std::string_view(coin->name),
             std::string_view(" is not active, skipping return"));
    return;
  }
  coin->SetActive(false);
  Park(*coin);
  if (coinPrefab) coin->transform().SetLocalScale(RecordedScale(coinPrefab));
  if (coinPool) coinPool->Push(Ref<GameObject>(coin));
  activeObjects.Erase(coin->id());
}

void TrackObjectPool::ReturnCoinsOfCluster(GameObject& cluster) {
  CoinManager* coins = cluster.GetComponent<CoinManager>();
  if (!coins) return;
  for (const Ref<GameObject>& entry : coins->spawnedCoins) {
    GameObject* coin = entry.get();
    if (!coin || !activeObjects.Contains(coin->id())) continue;
    // A coin collected and handed out again belongs to another cluster by now.
    if (coin->transform().parent() != &cluster.transform()) continue;
    Park(*coin);
    if (coinPrefab) coin->transform().SetLocalScale(RecordedScale(coinPrefab));
    coin->SetActive(false);
    if (coinPool) coinPool->Push(entry);
    activeObjects.Erase(coin->id());
  }
  coins->spawnedCoins.clear();
}

void TrackObjectPool::ReturnObject(GameObject* object) {
  if (!object) {
    Log("TrackObjectPool: Attempted to return null object");
    return;
  }
  if (!activeObjects.Contains(object->id())) {
    LogParts(std::string_view("TrackObjectPool: Object "), std::string_view(object->name),
             std::string_view(" is not active, skipping return"));
    return;
  }
  if (Obstacle* obstacle = object->GetComponent<Obstacle>()) obstacle->PrepareForPoolReturn();
  // Deactivation runs the components' own give-back (a cluster hands its coins back here).
  object->SetActive(false);
  Park(*object);

  for (ObstaclePool& pool : obstaclePools) {
    if (!NameHas(*object, pool.prefabName)) continue;
    object->transform().SetLocalScale(RecordedScale(pool.prefab));
    pool.queue.Push(Ref<GameObject>(object));
    activeObjects.Erase(object->id());
    return;
  }

  std::optional<RefQueue>* target = nullptr;
  if (NameHas(*object, kGateChoiceKey)) {
    if (gateChoicePrefab) object->transform().SetLocalScale(RecordedScale(gateChoicePrefab));
    target = &gateChoicePool;
  } else if (NameHas(*object, kEnemyEncounterKey)) {
    if (EnemyManager* group = object->GetComponentInChildren<EnemyManager>(true)) group->ResetForPool();
    if (enemyEncounterPrefab) object->transform().SetLocalScale(RecordedScale(enemyEncounterPrefab));
    target = &enemyEncounterPool;
  } else if (NameHas(*object, kGateKey)) {
    if (EnemyManager* group = object->GetComponentInChildren<EnemyManager>(true)) group->StopAttacking();
    if (gatePrefab) object->transform().SetLocalScale(RecordedScale(gatePrefab));
    target = &gatePool;
  } else if (NameHas(*object, kCoinManagerKey)) {
    ReturnCoinsOfCluster(*object);
    if (coinManagerPrefab) object->transform().SetLocalScale(RecordedScale(coinManagerPrefab));
    target = &coinManagerPool;
  } else if (object->GetComponent<Coin>()) {
    // Single coins are in the active set too (the restart walk meets them); left parked but
    // listed, they would never be handed out again and every restart would leak them.
    ReturnCoin(object);
    return;
  } else {
    LogParts(std::string_view("TrackObjectPool: Could not determine pool for "), std::string_view(object->name));
    return;
  }
  if (*target) (*target)->Push(Ref<GameObject>(object));
  activeObjects.Erase(object->id());
}

void TrackObjectPool::ReturnAllTrackObjects() {
  if (activeObjects.empty()) return;
  LogParts(std::string_view("TrackObjectPool: Returning "), std::to_string(activeObjects.size()),
           std::string_view(" active objects to pool"));
  // Walk a snapshot: every return changes the set.
  returnScratch_.assign(activeObjects.items().begin(), activeObjects.items().end());
  for (ObjectId id : returnScratch_) {
    Ref<GameObject> entry;
    entry.RebindId(id);
    if (GameObject* object = entry.get()) ReturnObject(object);
  }
  returnScratch_.clear();
}

void TrackObjectPool::OnSceneUnloaded(engine::Scene& scene) {
  if (scene.name() != "Game") return;
  Log("TrackObjectPool: Game scene unloaded, cleaning up");
  returnScratch_.assign(activeObjects.items().begin(), activeObjects.items().end());
  for (ObjectId id : returnScratch_) {
    Ref<GameObject> entry;
    entry.RebindId(id);
    if (!entry) activeObjects.Erase(id);
  }
  returnScratch_.clear();
  LogParts(std::string_view("TrackObjectPool: Active objects after cleanup: "), std::to_string(activeObjects.size()));
}

void TrackObjectPool::Log(std::string_view message) const {
  if (enableDebugLogs) engine::Log::Info(message);
}

void TrackObjectPool::OnGUI(engine::ImmediateGui& gui) {
  if (!showDebugUI || !isInitialized) return;
  engine::GuiStyle style = gui.defaultLabelStyle();
  style.fontSize = 14;
  style.textColor = engine::Color::White();
  style.SetPadding(10);
  gui.Label({10, 50, 600, 25}, "Track Object Pool - Active: " + std::to_string(ActiveCount()), style);
  float y = 75;
  for (const auto& [key, count] : instantiatedCounts) {
    gui.Label({10, y, 600, 20}, "  " + key + ": " + std::to_string(count) + " instantiated", style);
    y += 20;
  }
}

}  // namespace game
