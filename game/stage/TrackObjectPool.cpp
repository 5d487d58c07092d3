/*
 * Keeps queues of switched-off track objects under one container and lends them out, so that a
 * stage need not build its objects while it runs. A coroutine fills the queues over several
 * frames, and isInitialized turns true at its end; until then the fetches log an error and give
 * null. A fetch takes an idle object or copies the template, places it, switches it on and lists
 * its id in activeObjects. A return checks that list first, then parks the object, queues it and
 * drops the id, so nothing enters a queue twice. The fixed kinds own the first kKindCount queues
 * and hazard templates the ones after, and the PooledObject mark carries that index back home.
 */
#include "game/stage/TrackObjectPool.h"

#include <cassert>
#include <iterator>

#include "engine/Physics.h"
#include "game/crowd/EnemyManager.h"
#include "game/stage/Coin.h"
#include "game/stage/CoinManager.h"
#include "game/stage/GateManager.h"
#include "game/stage/Obstacle.h"
#include "game/stage/PooledObject.h"

namespace game {

using engine::GameObject;
using engine::ObjectId;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {
// Keeps hazard counters apart from those of the kinds: a hazard template named "Coin" counts under
// "Obstacle_Coin", not under the key of the Coin kind.
constexpr std::string_view kObstacleKeyPrefix = "Obstacle_";

// What each kind's queue writes, in Kind order. An empty line is not written.
struct KindLines {
  std::string_view countKey;   // also the name prefix of its objects
  std::string_view notReady;   // error: fetched before the pool is filled, or the kind has no template
  std::string_view destroyed;  // info: an idle entry was destroyed behind the pool's back
  std::string_view exhausted;  // error: the queue ran dry and there is no template to copy
  std::string_view expanded;   // info: the queue grew by one
};
// Indexed directly with a kind's queue number, so the rows must stay in Kind order. GateChoice and
// EnemyEncounter leave the last three lines empty, so their queues skip destroyed entries, run dry
// and grow without a message.
constexpr KindLines kKindLines[] = {
    {"Gate", "TrackObjectPool: Gate pool not initialized!", "TrackObjectPool: Found destroyed gate in pool, skipping",
     "TrackObjectPool: Gate pool exhausted and gatePrefab is null!", "TrackObjectPool: Expanded gate pool"},
    {"GateChoice", "TrackObjectPool: GateChoice pool not initialized!", {}, {}, {}},
    {"EnemyEncounter", "TrackObjectPool: EnemyEncounter pool not initialized!", {}, {}, {}},
    {"CoinManager", "TrackObjectPool: CoinManager pool not initialized!",
     "TrackObjectPool: Found destroyed coin manager in pool, skipping",
     "TrackObjectPool: CoinManager pool exhausted and coinManagerPrefab is null!",
     "TrackObjectPool: Expanded coin manager pool"},
    {"Coin", "TrackObjectPool: Coin pool not initialized!", "TrackObjectPool: Found destroyed coin in pool, skipping",
     "TrackObjectPool: Coin pool exhausted and coinPrefab is null!", "TrackObjectPool: Expanded coin pool"},
};
// Stops the build when a kind is added without its row, as long as Coin remains the last
// enumerator. It checks the number of rows, not their order.
static_assert(std::size(kKindLines) == static_cast<size_t>(TrackObjectPool::Kind::Coin) + 1);
// Hazards have no row in the table, since their queues are made at run time; they share this line.
constexpr std::string_view kHazardDestroyedLine = "TrackObjectPool: Found destroyed object in pool, skipping";

// A case-sensitive search anywhere in the name, so "Gate" is also found in "GateChoice_Pooled_0".
// An empty part matches every name.
bool NameHas(const GameObject& object, std::string_view part) { return object.name.find(part) != std::string::npos; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

void TrackObjectPool::Awake() {
  // When AwakeSingleton declines, nothing below runs: this instance subscribes to nothing and
  // fills no queue.
  if (!AwakeSingleton()) return;
  // The callback holds a Ref instead of a bare this, so a call that comes after the pool is gone
  // finds null and does nothing.
  Ref<TrackObjectPool> self(this);
  sceneUnloadedToken_ = world().AddSceneUnloaded([self](engine::Scene& scene) {
    if (TrackObjectPool* pool = self.get()) pool->OnSceneUnloaded(scene);
  });
  // The slots of the fixed kinds exist from here on, but their idle queue stays unset until the
  // fill reaches them. Hazard indices start at kKindCount because these slots come first.
  queues.resize(kKindCount);  // hazard queues are made as their templates are met
  prefabScales.clear();
  instantiatedCounts.clear();
  Log("TrackObjectPool: Initialized");

  // Must come before the fill starts, because the fill takes coinPrefab for the Coin queue. A coin
  // template that is already assigned wins over the one in the cluster template.
  if (!coinPrefab && coinManagerPrefab) {
    if (const CoinManager* cluster = coinManagerPrefab->GetComponent<CoinManager>()) {
      coinPrefab = cluster->coinPrefab;
      const GameObject* coin = coinPrefab.get();
      LogParts(std::string_view("TrackObjectPool: Auto-extracted coin prefab from CoinManager: "),
               coin ? std::string_view(coin->name) : std::string_view());
    }
  }

  // The hazard list alone decides whether the fill starts by itself; with only gate or coin
  // templates assigned, the pool waits for InitializePools.
  if (obstaclePrefabs.empty()) {
    Log("TrackObjectPool: No prefabs assigned, waiting for manual initialization");
    return;
  }
  Log("TrackObjectPool: Prefabs assigned in Inspector, starting auto-initialization");
  StartCoroutine(InitializePoolsProgressively(obstaclePrefabs, gatePrefab, coinManagerPrefab));
}

// Ends the scene subscription made in Awake. Clearing the token keeps a second call from removing
// it again.
void TrackObjectPool::OnDestroy() {
  if (sceneUnloadedToken_) world().RemoveSceneUnloaded(sceneUnloadedToken_);
  sceneUnloadedToken_ = 0;
}

// Takes over the templates and starts the fill. An empty list or null template leaves the one
// already stored in place, so a caller may pass only what it has. The queues are ready when
// isInitialized turns true, not when this returns.
void TrackObjectPool::InitializePools(const std::vector<Ref<GameObject>>& obstacles, Ref<GameObject> gate,
                                      Ref<GameObject> coinManager) {
  if (isInitialized) {
    Log("TrackObjectPool: Already initialized, skipping");
    return;
  }
  // The coroutine sets poolContainer in its first steps and isInitialized in its last, so a
  // container without the flag means a fill is under way. A second fill would replace the queues
  // of the first.
  if (poolContainer) {
    Log("TrackObjectPool: Initialization already in progress, skipping");
    return;
  }
  if (!obstacles.empty()) obstaclePrefabs = obstacles;
  if (gate) gatePrefab = gate;
  if (coinManager) coinManagerPrefab = coinManager;
  StartCoroutine(InitializePoolsProgressively(obstaclePrefabs, gatePrefab, coinManagerPrefab));
}

// Takes its arguments by value because they must outlive the waits: a coroutine keeps its own
// copies, while references could dangle or change between frames.
engine::Routine TrackObjectPool::InitializePoolsProgressively(std::vector<Ref<GameObject>> obstacles,
                                                              Ref<GameObject> gate, Ref<GameObject> coinManager) {
  Log("TrackObjectPool: Starting progressive initialization...");
  GameObject& containerObject = world().CreateGameObject("TrackObjectPoolContainer");
  containerObject.transform().SetParent(&transform(), true);
  containerObject.transform().SetLocalPosition(Vector3::Zero());
  poolContainer = Ref<Transform>(containerObject.transform());

  // The budget runs on across templates and kinds: every frame but the last makes exactly ten.
  int madeThisFrame = 0;
  // Counts one object and tells the caller when to wait for the next frame. With ten per frame and
  // hazard queues of 15, the first frame makes ten of the first hazard, the second its other five
  // and five of the next. The counter it refers to lives in the coroutine's frame and so survives
  // the waits.
  auto budgetSpent = [&madeThisFrame] {
    if (++madeThisFrame < kObjectsPerFrame) return false;
    madeThisFrame = 0;
    return true;
  };

  for (const Ref<GameObject>& entry : obstacles) {
    const GameObject* prefab = entry.get();
    if (!prefab) continue;
    const int registered = RegisterHazardQueue(*prefab, obstaclePoolSize);
    // A copy: a later registration may move the entries around while this loop waits.
    const std::string name = queues[static_cast<size_t>(registered)].prefabName;
    for (int i = 0; i < obstaclePoolSize; ++i) {
      // Resolved anew on every pass, because the template may be destroyed and the queues may
      // change during a wait. If either is gone, the remaining copies of this template are dropped
      // and the fill moves on.
      const GameObject* live = entry.get();
      const int queue = live ? FindHazardQueue(*live) : -1;
      if (queue < 0) break;
      CreateIdle(queue, *live, name);
      if (budgetSpent()) co_await engine::NextFrame{};
    }
  }

  struct KindFill {
    Kind kind;
    Ref<GameObject> prefab;
    int size;
  };
  // Built after the hazards are done, so the templates and sizes read from members are those of
  // this moment; gate and coinManager are the ones handed in at the start.
  const KindFill kinds[] = {
      {Kind::Gate, gate, gatePoolSize},
      {Kind::GateChoice, gateChoicePrefab, gateChoicePoolSize},
      {Kind::EnemyEncounter, enemyEncounterPrefab, enemyEncounterPoolSize},
      {Kind::CoinManager, coinManager, coinManagerPoolSize},
      {Kind::Coin, coinPrefab, coinPoolSize},
  };
  for (const KindFill& kind : kinds) {
    const GameObject* prefab = kind.prefab.get();
    if (!prefab) continue;  // a kind without a template gets no queue at all
    RecordScale(*prefab);
    const int queue = PlaceOf(kind.kind);
    const std::string_view countKey = kKindLines[queue].countKey;
    // The presence of this queue is what KindReady tests. Even a size of 0 creates it, so such a
    // kind can be fetched and is then copied from its template on demand.
    queues[static_cast<size_t>(queue)].idle.emplace(kind.size);
    CountFor(countKey) = 0;
    for (int i = 0; i < kind.size; ++i) {
      // As with the hazards, a template destroyed during a wait ends its own fill only.
      const GameObject* live = kind.prefab.get();
      if (!live) break;
      CreateIdle(queue, *live, countKey);
      if (budgetSpent()) co_await engine::NextFrame{};
    }
  }

  // Set last, so a fetch during the fill is refused even when its own queue is already full.
  isInitialized = true;
  // The hazard figure counts queues, so three different templates print 3. The other three figures
  // are the configured sizes, not counts of objects made.
  LogParts(std::string_view("TrackObjectPool: Initialization complete - Obstacles: "),
           std::to_string(queues.size() - kKindCount), std::string_view(" types, Gates: "), std::to_string(gatePoolSize),
           std::string_view(", CoinManagers: "), std::to_string(coinManagerPoolSize), std::string_view(", Coins: "),
           std::to_string(coinPoolSize));
}

// Compares ids, not names, so two templates with the same name keep separate queues. Gives -1 for
// a template not met yet.
int TrackObjectPool::FindHazardQueue(const GameObject& prefab) const {
  for (size_t q = kKindCount; q < queues.size(); ++q)
    if (queues[q].prefab.id() == prefab.id()) return static_cast<int>(q);
  return -1;
}

// Makes an empty queue for a template and returns its index. Queues are added at the end or
// replaced in place, so the indices stored in the marks of earlier objects stay valid. Adding one
// may move the others in memory, so callers should keep the index and not a reference.
int TrackObjectPool::RegisterHazardQueue(const GameObject& prefab, int capacity) {
  RecordScale(prefab);
  std::string countKey = std::string(kObstacleKeyPrefix) + prefab.name;
  CountFor(countKey) = 0;
  // The cast is needed because Ref holds a non-const object; the template is not changed here.
  Queue fresh{Ref<GameObject>(const_cast<GameObject*>(&prefab)), prefab.name, std::move(countKey),
              RefQueue(capacity)};
  // A template listed twice gets a new queue in its first place.
  if (const int existing = FindHazardQueue(prefab); existing >= 0) {
    queues[static_cast<size_t>(existing)] = std::move(fresh);
    return existing;
  }
  queues.push_back(std::move(fresh));
  return static_cast<int>(queues.size()) - 1;
}

// The template a dry queue is copied from. Hazards carry theirs in the queue, while a kind's is
// read from its member at each call, so a template assigned after the fill is picked up. The
// result is empty when there is none.
Ref<GameObject> TrackObjectPool::TemplateOf(int queue) const {
  if (IsHazard(queue)) return queues[static_cast<size_t>(queue)].prefab;
  switch (static_cast<Kind>(queue)) {
    case Kind::Gate: return gatePrefab;
    case Kind::GateChoice: return gateChoicePrefab;
    case Kind::EnemyEncounter: return enemyEncounterPrefab;
    case Kind::CoinManager: return coinManagerPrefab;
    case Kind::Coin: return coinPrefab;
  }
  return {};
}

// Keeps the template's own local scale under its id, which pooled copies are set back to between
// uses. Recording a template again overwrites the old value.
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

// A template that was never recorded gives a scale of one, so callers need no check.
Vector3 TrackObjectPool::RecordedScale(const Ref<GameObject>& prefab) const {
  for (const auto& [id, recorded] : prefabScales)
    if (id == prefab.id()) return recorded;
  return Vector3::One();
}

// Finds the counter or adds it at zero. Adding a key may move the others, so don't hold the
// returned reference across a call that could add one.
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

// Tells a kind without a queue, -1, from one whose queue is merely empty, 0.
int TrackObjectPool::IdleCount(Kind kind) const {
  const size_t queue = static_cast<size_t>(PlaceOf(kind));
  return queue < queues.size() && queues[queue].idle ? queues[queue].idle->size() : -1;
}

int TrackObjectPool::IdleObstacleCount(const GameObject& prefab) const {
  const int queue = FindHazardQueue(prefab);
  // Needs no check of idle, because RegisterHazardQueue gives each hazard queue one.
  return queue >= 0 ? queues[static_cast<size_t>(queue)].idle->size() : -1;
}

// Copies the template under the container, names it and marks it with its queue, but neither
// queues it nor lists it as active; that is left to the caller. The fourth copy of a hazard "Rock"
// is named "Rock_Pooled_3" and counted under "Obstacle_Rock". The prefix has to stay in the name,
// since QueueByName searches for it when the mark can't be used.
GameObject& TrackObjectPool::CreatePooled(const GameObject& prefab, std::string_view namePrefix, int queue) {
  // A copy: the list of queues may grow while the new object wakes.
  const std::string countKey(IsHazard(queue) ? std::string_view(queues[static_cast<size_t>(queue)].countKey)
                                             : kKindLines[queue].countKey);
  const int index = CountFor(countKey);
  GameObject& object = world().Instantiate(prefab, poolContainer.get());
  // Room for "_Pooled_", which is 8 characters, and 12 more for the number, so the appends below
  // need no further allocation.
  object.name.reserve(namePrefix.size() + 20);
  object.name.assign(namePrefix);
  object.name.append("_Pooled_");
  object.name.append(std::to_string(index));
  object.AddComponent<PooledObject>().MarkAs(queue);
  // Instantiate may have woken components that fetched from this pool; look the counter up again.
  CountFor(countKey) = index + 1;
  return object;
}

// Switches the object off before queueing it, so a queue filled ahead holds inactive objects. The
// queue must already have its idle part.
void TrackObjectPool::CreateIdle(int queue, const GameObject& prefab, std::string_view namePrefix) {
  GameObject& object = CreatePooled(prefab, namePrefix, queue);
  object.SetActive(false);
  queues[static_cast<size_t>(queue)].idle->Push(Ref<GameObject>(object));
}

// ---------------------------------------------------------------------------------------------
// Fetches
// ---------------------------------------------------------------------------------------------

bool TrackObjectPool::KindReady(Kind kind) const {
  // The flag is tested first because the slots may not exist before Awake, and indexing them would
  // then run past the end. A kind that had no template during the fill fails here even after it.
  if (isInitialized && queues[static_cast<size_t>(PlaceOf(kind))].idle) return true;
  engine::Log::Error(kKindLines[PlaceOf(kind)].notReady);
  return false;
}

// Gives the first idle object that still exists, or a fresh copy of the template when the queue
// runs dry. Null means there is no template to copy. The result is not yet placed or listed as
// active, so each fetch must go on to Place or parent it and then Lend it.
GameObject* TrackObjectPool::TakeIdle(int queue) {
  const bool hazard = IsHazard(queue);
  const std::string_view destroyedLine = hazard ? kHazardDestroyedLine : kKindLines[queue].destroyed;
  // Valid only until CreatePooled runs below, as waking a copy may add queues and move this one.
  RefQueue& idle = *queues[static_cast<size_t>(queue)].idle;
  while (!idle.empty()) {
    if (GameObject* object = idle.Pop().get()) return object;
    if (!destroyedLine.empty()) Log(destroyedLine);
  }

  GameObject* templ = TemplateOf(queue).get();
  if (!templ) {
    if (!hazard && !kKindLines[queue].exhausted.empty()) engine::Log::Error(kKindLines[queue].exhausted);
    return nullptr;
  }
  if (hazard) {
    GameObject& object = CreatePooled(*templ, templ->name, queue);
    LogParts(std::string_view("TrackObjectPool: Expanded obstacle pool for "), std::string_view(templ->name));
    return &object;
  }
  const std::string_view countKey = kKindLines[queue].countKey;
  GameObject* object = nullptr;
  if (static_cast<Kind>(queue) == Kind::CoinManager) {
    // A cluster fills itself and starts its bob from wherever it stands the moment it wakes. A
    // copy of the active template would wake right here under the container and then bob towards
    // the container's height, down into the road. Made switched off, it wakes when it is lent,
    // already in its place, like every cluster made ahead.
    const bool templateActive = templ->activeSelf();
    templ->SetActive(false);
    object = &CreatePooled(*templ, countKey, queue);
    // Puts back what was there before, so a template that was already switched off stays off.
    templ->SetActive(templateActive);
  } else {
    object = &CreatePooled(*templ, countKey, queue);
  }
  if (!kKindLines[queue].expanded.empty()) Log(kKindLines[queue].expanded);
  return object;
}

// The object is listed only after its activation has run, so coins that a cluster fetches while
// waking are listed before the cluster itself.
void TrackObjectPool::Lend(GameObject& object) {
  object.SetActive(true);
  activeObjects.Insert(object.id());
}

// Sets the position and rotation before parenting. Changing the parent can affect the local scale,
// which is why callers that restore a scale do it after this call.
void TrackObjectPool::Place(GameObject& object, Vector3 position, Quaternion rotation, Transform* parent) {
  Transform& t = object.transform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetParent(parent, true);
}

// Switches on every descendant, parents before their children, to undo what the last use switched
// off. The object itself is left to Lend. Children that the template keeps switched off are
// switched on as well.
void TrackObjectPool::ActivateAllChildren(Transform& transform) {
  // By index: an activation may run callbacks that add children behind the walk.
  for (int i = 0; i < transform.childCount(); ++i) {
    Transform* child = transform.GetChild(i);
    if (!child) continue;
    child->gameObject().SetActive(true);
    ActivateAllChildren(*child);
  }
}

// Fetches a hazard by template. Unlike the fixed kinds, a template the fill never saw is accepted
// and gets its queue here.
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
  int queue = FindHazardQueue(*templ);
  if (queue < 0) {
    LogParts(std::string_view("TrackObjectPool: Creating new pool for "), std::string_view(templ->name));
    // The new queue starts empty, so TakeIdle copies the template at once; the copy joins this
    // queue when it is returned.
    queue = RegisterHazardQueue(*templ, 0);
  }
  GameObject* object = TakeIdle(queue);
  if (!object) return nullptr;
  Place(*object, position, rotation, parent);
  object->transform().SetLocalScale(RecordedScale(prefab));
  ActivateAllChildren(object->transform());
  Lend(*object);
  if (Obstacle* obstacle = object->GetComponent<Obstacle>()) obstacle->PrepareForPoolSpawn();
  return object;
}

// Leaves the scale alone: ReturnObject has set it back when the gate came home. The gate's value
// and enemy group are the caller's to set up.
GameObject* TrackObjectPool::GetGate(Vector3 position, Quaternion rotation, Transform* parent) {
  if (!KindReady(Kind::Gate)) return nullptr;
  GameObject* object = TakeIdle(PlaceOf(Kind::Gate));
  if (!object) return nullptr;
  Place(*object, position, rotation, parent);
  ActivateAllChildren(object->transform());
  Lend(*object);
  return object;
}

GameObject* TrackObjectPool::GetGateChoice(Vector3 position, Quaternion rotation, Transform* parent) {
  if (!KindReady(Kind::GateChoice)) return nullptr;
  GameObject* object = TakeIdle(PlaceOf(Kind::GateChoice));
  if (!object) return nullptr;
  Place(*object, position, rotation, parent);
  object->transform().SetLocalScale(RecordedScale(gateChoicePrefab));
  ActivateAllChildren(object->transform());
  Lend(*object);
  // Runs last, once the object is placed and switched on with all its children.
  if (GateManager* gates = object->GetComponent<GateManager>()) gates->InitializeGates();
  return object;
}

// Prepares children, colliders and enemy group before Lend, so an object from the queue wakes with
// its group already at enemyCount.
GameObject* TrackObjectPool::GetEnemyEncounter(Vector3 position, Quaternion rotation, Transform* parent,
                                               int enemyCount) {
  if (!KindReady(Kind::EnemyEncounter)) return nullptr;
  GameObject* object = TakeIdle(PlaceOf(Kind::EnemyEncounter));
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
    // The reset must come before Init; the other way round it would undo the setup for the new
    // count.
    group->ResetForPool();
    group->Init(enemyCount);
  }
  Lend(*object);
  return object;
}

GameObject* TrackObjectPool::GetCoinManager(Vector3 position, Quaternion rotation, Transform* parent) {
  if (!KindReady(Kind::CoinManager)) return nullptr;
  GameObject* object = TakeIdle(PlaceOf(Kind::CoinManager));
  if (!object) return nullptr;
  Place(*object, position, rotation, parent);
  // Lending switches it on, which fills the cluster from this pool: it must come after placement.
  Lend(*object);
  return object;
}

// Takes a parent and no position: the coin lands on the parent's origin with the template's scale,
// and the caller moves it from there. The parent is set first because the values that follow are
// local to it.
GameObject* TrackObjectPool::GetCoin(Transform* parent) {
  if (!KindReady(Kind::Coin)) return nullptr;
  GameObject* object = TakeIdle(PlaceOf(Kind::Coin));
  if (!object) return nullptr;
  Transform& t = object->transform();
  t.SetParent(parent, false);
  t.SetLocalPosition(Vector3::Zero());
  t.SetLocalRotation(Quaternion::Identity());
  t.SetLocalScale(RecordedScale(coinPrefab));
  Lend(*object);
  return object;
}

// ---------------------------------------------------------------------------------------------
// Returns
// ---------------------------------------------------------------------------------------------

void TrackObjectPool::Park(GameObject& object) const {
  // Moves an object back under the container with its local position and rotation cleared. The
  // scale is left to the caller, which knows the template it belongs to.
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
  // Makes a repeated return harmless. Without it the coin would be queued twice and later lent to
  // two clusters at once.
  if (!activeObjects.Contains(coin->id())) {
    LogParts(std::string_view("TrackObjectPool: Coin "), std::string_view(coin->name),
             std::string_view(" is not active, skipping return"));
    return;
  }
  coin->SetActive(false);
  Park(*coin);
  if (coinPrefab) coin->transform().SetLocalScale(RecordedScale(coinPrefab));
  if (std::optional<RefQueue>& idle = queues[static_cast<size_t>(PlaceOf(Kind::Coin))].idle) idle->Push(Ref<GameObject>(coin));
  activeObjects.Erase(coin->id());
}

// Takes back the coins a cluster still holds. Its list may be out of date: a coin already returned
// is no longer in activeObjects and is skipped.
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
    if (std::optional<RefQueue>& idle = queues[static_cast<size_t>(PlaceOf(Kind::Coin))].idle) idle->Push(entry);
    activeObjects.Erase(coin->id());
  }
  // Emptied so that the cluster's next use doesn't start with coins it no longer owns.
  coins->spawnedCoins.clear();
}

// Takes back an object of any kind: the hazard's own preparation, deactivation, parking, then the
// cleanup of its kind and the queue. Null and objects not on loan are logged and ignored.
void TrackObjectPool::ReturnObject(GameObject* object) {
  if (!object) {
    Log("TrackObjectPool: Attempted to return null object");
    return;
  }
  // Repeats are normal here: when ReturnAllTrackObjects returns a cluster before its coins, the
  // walk later meets coins that are already back, and they stop at this check.
  if (!activeObjects.Contains(object->id())) {
    LogParts(std::string_view("TrackObjectPool: Object "), std::string_view(object->name),
             std::string_view(" is not active, skipping return"));
    return;
  }
  if (Obstacle* obstacle = object->GetComponent<Obstacle>()) obstacle->PrepareForPoolReturn();
  // Deactivation runs the components' own give-back (a cluster hands its coins back here).
  object->SetActive(false);
  Park(*object);

  const int queue = QueueOf(*object);
  if (queue < 0) {
    LogParts(std::string_view("TrackObjectPool: Could not determine pool for "), std::string_view(object->name));
    return;
  }
  Transform& t = object->transform();
  if (IsHazard(queue)) {
    t.SetLocalScale(RecordedScale(queues[static_cast<size_t>(queue)].prefab));
  } else {
    // Gates and coin clusters are not rescaled when fetched, so the reset here is what their next
    // use starts from. Gate choices and encounters are rescaled at both ends.
    switch (static_cast<Kind>(queue)) {
      case Kind::GateChoice:
        if (gateChoicePrefab) t.SetLocalScale(RecordedScale(gateChoicePrefab));
        break;
      case Kind::EnemyEncounter:
        if (EnemyManager* group = object->GetComponentInChildren<EnemyManager>(true)) group->ResetForPool();
        if (enemyEncounterPrefab) t.SetLocalScale(RecordedScale(enemyEncounterPrefab));
        break;
      case Kind::Gate:
        if (EnemyManager* group = object->GetComponentInChildren<EnemyManager>(true)) group->StopAttacking();
        if (gatePrefab) t.SetLocalScale(RecordedScale(gatePrefab));
        break;
      case Kind::CoinManager:
        // Catches the coins that the deactivation above did not hand back, before the cluster is
        // queued with them still attached.
        ReturnCoinsOfCluster(*object);
        if (coinManagerPrefab) t.SetLocalScale(RecordedScale(coinManagerPrefab));
        break;
      case Kind::Coin:
        // Single coins are in the active set too (the restart walk meets them); left parked but
        // listed, they would never be handed out again and every restart would leak them.
        ReturnCoin(object);
        // ReturnCoin has already queued the coin and dropped its id; going on would queue it a
        // second time.
        return;
    }
  }
  if (std::optional<RefQueue>& idle = queues[static_cast<size_t>(queue)].idle) idle->Push(Ref<GameObject>(object));
  activeObjects.Erase(object->id());
}

// Finds the queue from the mark, and falls back to the name when the mark is absent, not original
// or out of range. A negative index turns into a huge number in the cast and so fails the range
// test too.
int TrackObjectPool::QueueOf(const GameObject& object) const {
  if (const PooledObject* mark = object.GetComponent<PooledObject>();
      mark && mark->IsOriginal() && static_cast<size_t>(mark->queue) < queues.size())
    return mark->queue;
  return QueueByName(object);
}

// The first match wins, hazards before kinds and hazards in the order they were registered. Coins
// are told by their component and come last, as "Coin" is also part of "CoinManager".
int TrackObjectPool::QueueByName(const GameObject& object) const {
  for (size_t q = kKindCount; q < queues.size(); ++q)
    if (NameHas(object, queues[q].prefabName)) return static_cast<int>(q);
  // "GateChoice" holds "Gate": the longer name is tried first.
  constexpr Kind kByName[] = {Kind::GateChoice, Kind::EnemyEncounter, Kind::Gate, Kind::CoinManager};
  for (Kind kind : kByName)
    if (NameHas(object, kKindLines[PlaceOf(kind)].countKey)) return PlaceOf(kind);
  if (object.GetComponent<Coin>()) return PlaceOf(Kind::Coin);
  return -1;
}

// Brings everything on loan back in one go, in whatever order the set lists it.
void TrackObjectPool::ReturnAllTrackObjects() {
  if (activeObjects.empty()) return;
  LogParts(std::string_view("TrackObjectPool: Returning "), std::to_string(activeObjects.size()),
           std::string_view(" active objects to pool"));
  // Walk a snapshot: every return changes the set.
  returnScratch_.assign(activeObjects.items().begin(), activeObjects.items().end());
  for (ObjectId id : returnScratch_) {
    // Each id is resolved only when its turn comes, since an earlier return may have changed
    // things. Ids of destroyed objects are passed over and stay listed until OnSceneUnloaded drops
    // them.
    if (GameObject* object = Ref<GameObject>::FromId(id).get()) ReturnObject(object);
  }
  returnScratch_.clear();
}

// Drops the ids of objects that were destroyed along with the stage. Those still alive stay on
// loan and can be returned as usual. Idle entries are not checked here; TakeIdle skips the
// destroyed ones when it meets them.
void TrackObjectPool::OnSceneUnloaded(engine::Scene& scene) {
  if (scene.name() != "Game") return;
  Log("TrackObjectPool: Game scene unloaded, cleaning up");
  returnScratch_.assign(activeObjects.items().begin(), activeObjects.items().end());
  for (ObjectId id : returnScratch_) {
    if (!Ref<GameObject>::FromId(id)) activeObjects.Erase(id);
  }
  returnScratch_.clear();
  LogParts(std::string_view("TrackObjectPool: Active objects after cleanup: "), std::to_string(activeObjects.size()));
}

// The flag silences these messages only; errors go straight to engine::Log::Error and appear
// either way.
void TrackObjectPool::Log(std::string_view message) const {
  if (enableDebugLogs) engine::Log::Info(message);
}

// Draws the number of objects on loan and below it one row per counter, 20 apart: 75, 95, 115 and
// so on. The counters tell how many copies were made since the key was last set to zero, not how
// many are idle.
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
