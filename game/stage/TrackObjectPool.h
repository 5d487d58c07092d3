#pragma once
// The one pool of every object a stage puts on the road: hazards (one queue per hazard template),
// single gates, gate choices, enemy encounters, coin clusters and single coins.
//
// It lives for the whole process. At start it creates every object ahead of time, ten per frame,
// so the loading scene keeps drawing; during play a fetch takes the oldest idle object of its
// kind, places it and activates it, and a return deactivates it and parks it under the pool's own
// container. The pool never destroys anything: an empty queue grows by one object per request.
//
// Every object the pool creates carries a PooledObject mark naming its queue, and a return goes
// to that queue whatever the object is called. Names ("Gate_Pooled_3", "HzKnifeL_Pooled_12", ...)
// are for people and logs; only an object without a mark of its own is filed by its name, with
// hazard template names tried first and "GateChoice" before "Gate".
//
// Idle and active objects are held by handle only: an object destroyed behind the pool's back
// (parented into a scene that unloaded) reads as none and is skipped wherever it is met.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "game/core/PoolContainers.h"
#include "game/core/SingletonPersistent.h"

namespace game {

class TrackObjectPool final : public SingletonPersistent<TrackObjectPool> {
 public:
  /// Objects created per frame while the pool fills itself.
  static constexpr int kObjectsPerFrame = 10;

  // ---- Settings (per scene; a scene overrides them on the component) ----
  /// Hazard templates to pool; empty entries are skipped. Empty: the pool waits for InitializePools.
  std::vector<engine::Ref<engine::GameObject>> obstaclePrefabs;
  engine::Ref<engine::GameObject> gatePrefab;            ///< a single gate
  engine::Ref<engine::GameObject> gateChoicePrefab;      ///< a gate choice (GateManager on its root)
  engine::Ref<engine::GameObject> enemyEncounterPrefab;  ///< an enemy zone (an EnemyManager below)
  engine::Ref<engine::GameObject> coinManagerPrefab;     ///< a coin cluster (CoinManager on its root)
  /// A single coin; taken from the coin cluster template at creation when left empty.
  engine::Ref<engine::GameObject> coinPrefab;
  int obstaclePoolSize = 45;       ///< made ahead per hazard template
  int gatePoolSize = 3;
  int gateChoicePoolSize = 12;
  int enemyEncounterPoolSize = 6;
  int coinManagerPoolSize = 20;
  int coinPoolSize = 600;
  bool showDebugUI = false;        ///< draws the counts overlay
  bool enableDebugLogs = false;    ///< writes the informational lines (errors are always written)

  /// True once every queue has been filled; fetches fail until then.
  bool IsInitialized() const { return isInitialized; }
  /// Objects handed out and not yet returned (destroyed ones count until the "Game" scene unloads).
  int ActiveCount() const { return static_cast<int>(activeObjects.size()); }

  /// Fills the pool with these templates when it has not started on its own; empty arguments keep
  /// the current settings.
  void InitializePools(const std::vector<engine::Ref<engine::GameObject>>& obstacles,
                       engine::Ref<engine::GameObject> gate, engine::Ref<engine::GameObject> coinManager);
  /// Creates every pooled object, kObjectsPerFrame per frame, then marks the pool initialised.
  engine::Routine InitializePoolsProgressively(std::vector<engine::Ref<engine::GameObject>> obstacles,
                                               engine::Ref<engine::GameObject> gate,
                                               engine::Ref<engine::GameObject> coinManager);

  // ---- Fetches: the object placed at a world pose under `parent` and activated, or none ----
  engine::GameObject* GetObstacle(engine::Ref<engine::GameObject> prefab, engine::Vector3 position,
                                  engine::Quaternion rotation, engine::Transform* parent);
  engine::GameObject* GetGate(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent);
  /// Rolls the choice's gate values after activation.
  engine::GameObject* GetGateChoice(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent);
  /// Rebuilds the encounter's enemy group for `enemyCount` enemies before it is shown.
  engine::GameObject* GetEnemyEncounter(engine::Vector3 position, engine::Quaternion rotation,
                                        engine::Transform* parent, int enemyCount);
  engine::GameObject* GetCoinManager(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent);
  /// A coin at the local origin of `parent`, identity rotation and the coin template's scale.
  engine::GameObject* GetCoin(engine::Transform* parent);
  /// Activates every descendant of `transform` (not `transform` itself), depth-first in child order.
  static void ActivateAllChildren(engine::Transform& transform);

  // ---- Returns ----
  void ReturnCoin(engine::GameObject* coin);
  void ReturnObject(engine::GameObject* object);
  /// Gives back everything handed out (the game's restart, before the game scene reloads).
  void ReturnAllTrackObjects();
  void OnSceneUnloaded(engine::Scene& scene);

  /// Writes an informational line when enableDebugLogs is set.
  void Log(std::string_view message) const;

  // ---- Read-only views for tools and tests ----
  /// Objects ever created under a count key ("Coin", "Gate", "Obstacle_HzKnifeL", ...); 0 if unknown.
  int InstantiatedCount(std::string_view countKey) const;
  /// Count keys and their counts, in the order the keys were first used.
  const std::vector<std::pair<std::string, int>>& InstantiatedCounts() const { return instantiatedCounts; }
  enum class Kind { Gate, GateChoice, EnemyEncounter, CoinManager, Coin };
  /// Idle objects waiting in a queue (destroyed entries included until met); -1 when the queue does not exist.
  int IdleCount(Kind kind) const;
  int IdleObstacleCount(const engine::GameObject& prefab) const;
  /// Whether `object` is in the active set.
  bool IsActive(const engine::GameObject& object) const { return activeObjects.Contains(object.id()); }
  engine::Transform* container() const { return poolContainer.get(); }

  void Awake() override;
  void OnDestroy() override;
  void OnGUI(engine::ImmediateGui& gui) override;

 private:
  // Queues live in one list: the five kinds at the places their Kind names, then one per hazard
  // template in the order the templates were first met. A place never changes once given out,
  // so the mark on a pooled object stays valid.
  static constexpr int kKindCount = 5;
  struct Queue {
    engine::Ref<engine::GameObject> prefab;  // hazards only: the kinds read their template from the settings
    std::string prefabName;                  // hazards: the name the fallback rule looks for
    std::string countKey;                    // "Gate", "Obstacle_HzKnifeL", ...
    std::optional<RefQueue> idle;            // none while the queue has never been filled
  };
  static bool IsHazard(int queue) { return queue >= kKindCount; }
  static int PlaceOf(Kind kind) { return static_cast<int>(kind); }

  int FindHazardQueue(const engine::GameObject& prefab) const;  // its place, or -1
  int RegisterHazardQueue(const engine::GameObject& prefab, int capacity);
  /// The template a queue copies when it runs dry (none: it cannot grow).
  engine::Ref<engine::GameObject> TemplateOf(int queue) const;
  void RecordScale(const engine::GameObject& prefab);
  engine::Vector3 RecordedScale(const engine::Ref<engine::GameObject>& prefab) const;
  int& CountFor(std::string_view countKey);
  /// Instantiates `prefab` under the container as "<namePrefix>_Pooled_<count>", marks it for
  /// `queue` and counts it.
  engine::GameObject& CreatePooled(const engine::GameObject& prefab, std::string_view namePrefix, int queue);
  /// Creates one idle object at the back of `queue`.
  void CreateIdle(int queue, const engine::GameObject& prefab, std::string_view namePrefix);
  /// Whether a kind's queue can be fetched from; logs the kind's error when it cannot.
  bool KindReady(Kind kind) const;
  /// The one fetch path: the oldest live idle object of `queue`, or a new copy of its template
  /// when none is left (logged as the kind's lines say). Not yet placed, activated or lent.
  engine::GameObject* TakeIdle(int queue);
  /// Marks `object` as lent: switched on and in the active set.
  void Lend(engine::GameObject& object);
  /// The queue `object` goes back to: its mark, else the name rule; -1 when neither knows it.
  int QueueOf(const engine::GameObject& object) const;
  int QueueByName(const engine::GameObject& object) const;
  static void Place(engine::GameObject& object, engine::Vector3 position, engine::Quaternion rotation,
                    engine::Transform* parent);
  void Park(engine::GameObject& object) const;
  void ReturnCoinsOfCluster(engine::GameObject& cluster);

  template <class... Parts>
  void LogParts(const Parts&... parts) const {
    if (!enableDebugLogs) return;  // build no text at all when nobody reads it
    std::string line;
    (line.append(parts), ...);
    engine::Log::Info(line);
  }

  // ---- Run-time state ----
  std::vector<Queue> queues = std::vector<Queue>(kKindCount);  // kinds first, then hazards (see Queue)
  IdSet activeObjects;
  engine::Ref<engine::Transform> poolContainer;
  std::vector<std::pair<engine::ObjectId, engine::Vector3>> prefabScales;
  bool isInitialized = false;
  std::vector<std::pair<std::string, int>> instantiatedCounts;

  engine::EventToken sceneUnloadedToken_ = 0;
  std::vector<engine::ObjectId> returnScratch_;      // the snapshot ReturnAllTrackObjects walks
  std::vector<engine::Collider*> colliderScratch_;   // colliders of an encounter being fetched
};

}  // namespace game
