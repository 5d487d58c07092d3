#include "game/crowd/ChibiPool.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "game/crowd/Chibi.h"
#include "game/flow/ChibiSelector.h"

namespace game {

using engine::GameObject;
using engine::Ref;

void ChibiPool::Awake() {
  if (!AwakeSingleton()) return;
  Initialize();
}

void ChibiPool::LateUpdate() {
  if (IsInitialized() && totalCreated < preparedCapacity) {
    const int32_t n = std::min(kUnitsPerFrame, preparedCapacity - totalCreated);
    for (int32_t i = 0; i < n; ++i)
      if (GameObject* unit = CreateNewInstance()) AddIdle(*unit);
    if (totalCreated >= preparedCapacity)
      engine::Log::Info("ChibiPool: Prepared " + std::to_string(totalCreated) + " objects");
  }
  // A unit lent out leaves a gap in the container's child list that only the next ordered read of
  // that list closes, and every return appends at the end. Nobody walks the idle units in order,
  // so without this read the list would grow by one slot per return for the whole session. Once a
  // frame it costs one pass over the idle units, and nothing in a frame without loans.
  if (engine::Transform* container = poolParent.get()) (void)container->children();
}

void ChibiPool::Initialize() {
  GameObject* prefab = chibiPrefab.get();
  if (!prefab) {
    engine::Log::Error("ChibiPool: chibiPrefab is null");
    return;
  }
  prefabLocalScale = prefab->transform().localScale();
  const int ahead = std::max(initialCapacity, 1);
  // Sized for every unit the pool means to make, so neither grows while the crowd plays.
  availablePool = RefQueue(std::max({ahead, minAvailableThreshold, preparedCapacity}));
  activePool = LentList();
  activePool.Reserve(std::max({ahead, maxCapacity, preparedCapacity}));
  GameObject& container = world().CreateGameObject("ChibiPool", transform());
  poolParent = Ref<engine::Transform>(container.transform());
  if (preparedCapacity > 0) {
    // Room for the whole stock made ahead: neither the container's child list nor the tweens of
    // a crowd that size (its layout moves, runner loops, jumps and flights) grow in a run.
    container.transform().ReserveChildren(std::max(preparedCapacity, ahead));
    world().Service<engine::TweenManager>().Reserve(static_cast<size_t>(kTweensPerUnit) * static_cast<size_t>(preparedCapacity));
  }
  PreAllocate();
}

void ChibiPool::PreAllocate() {
  for (int32_t i = 0; i < initialCapacity; ++i)
    if (GameObject* unit = CreateNewInstance()) AddIdle(*unit);
}

GameObject* ChibiPool::CreateNewInstance() {
  GameObject* prefab = chibiPrefab.get();
  engine::Transform* container = poolParent.get();
  if (!prefab || !container) return nullptr;
  GameObject& unit = world().Instantiate(*prefab, container);
  unit.transform().SetLocalScale(prefabLocalScale);
  activePool.Register(unit.id());
  ++totalCreated;
  return &unit;
}

void ChibiPool::AddIdle(GameObject& unit) {
  unit.SetActive(false);
  availablePool.Push(Ref<GameObject>(unit));
}

GameObject* ChibiPool::Get() {
  if (!IsInitialized()) return nullptr;
  GameObject* unit = nullptr;
  // An idle unit destroyed behind the pool's back (its container went with a scene) reads as none.
  while (!unit && !availablePool.empty()) unit = availablePool.Pop().get();
  if (!unit) {
    unit = CreateNewInstance();
    if (!unit) return nullptr;
    if (totalCreated > maxCapacity)
      engine::Log::Warning("ChibiPool: Exceeded recommended max capacity (" + std::to_string(maxCapacity) +
                           "). Total created: " + std::to_string(totalCreated));
  }
  unit->SetActive(true);
  activePool.PushBack(unit->id());
  if (Chibi* chibi = unit->GetComponent<Chibi>()) chibi->OnSpawnFromPool();
  ApplyCurrentSkin(*unit);
  return unit;
}

Chibi* ChibiPool::GetChibi() {
  GameObject* unit = Get();
  return unit ? unit->GetComponent<Chibi>() : nullptr;
}

void ChibiPool::ApplyCurrentSkin(GameObject& unit) {
  // Without a character selector in the loaded scene a unit keeps the picture it wears (the crowd
  // dresses the template and its own units in the saved runner at creation).
  const ChibiSelector* selector = ChibiSelector::Instance();
  const engine::Sprite* sprite = selector ? selector->CurrentChibiSprite() : nullptr;
  if (!sprite) return;
  if (auto* renderer = unit.GetComponentInChildren<engine::SpriteRenderer>(true)) renderer->sprite = sprite;
}

void ChibiPool::Return(GameObject* unit) {
  if (!unit) return;
  if (!activePool.Contains(unit->id())) {
    engine::Log::Warning("ChibiPool: Attempting to return object that is not in active pool");
    return;
  }
  if (Chibi* chibi = unit->GetComponent<Chibi>()) chibi->OnReturnToPool();
  Park(*unit);
  activePool.Remove(unit->id());
  availablePool.Push(Ref<GameObject>(*unit));
  EnsureMinimumAvailable();
}

void ChibiPool::ReturnChibi(Chibi* chibi) {
  if (chibi) Return(&chibi->gameObject());
}

void ChibiPool::Park(GameObject& unit) {
  unit.transform().SetParent(poolParent.get(), false);
  ResetObject(unit);
  unit.SetActive(false);
}

void ChibiPool::ResetObject(GameObject& unit) {
  engine::Transform& t = unit.transform();
  world().Service<engine::TweenManager>().KillTweensOf(t);
  t.SetLocalPosition(engine::Vector3::Zero());
  t.SetLocalRotation(engine::Quaternion::Identity());
  t.SetLocalScale(prefabLocalScale);
  if (Chibi* chibi = unit.GetComponent<Chibi>()) chibi->ResetState();
  if (auto* body = unit.GetComponent<engine::Rigidbody>()) {
    body->velocity = engine::Vector3::Zero();
    body->angularVelocity = engine::Vector3::Zero();
  }
  if (auto* box = unit.GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
  // Parked, not moved: the next lending starts its contacts where the unit is put then.
  world().physics.ResetSweep(t);
}

void ChibiPool::EnsureMinimumAvailable() {
  const int available = AvailableCount();
  if (available >= minAvailableThreshold || totalCreated >= maxCapacity) return;
  const int32_t n = std::min(minAvailableThreshold - available, maxCapacity - totalCreated);
  for (int32_t i = 0; i < n; ++i)
    if (GameObject* unit = CreateNewInstance()) AddIdle(*unit);
  engine::Log::Info("ChibiPool: Replenished " + std::to_string(n) + " objects. Available: " +
                    std::to_string(AvailableCount()) + ", Total: " + std::to_string(totalCreated));
}

void ChibiPool::ReturnAll() {
  for (engine::ObjectId id = activePool.Last(); id;) {
    const engine::ObjectId previous = activePool.Previous(id);
    activePool.Remove(id);
    const Ref<GameObject> handle = Ref<GameObject>::FromId(id);
    if (GameObject* unit = handle.get()) {
      Park(*unit);
      availablePool.Push(handle);
    } else {
      engine::Log::Warning("ChibiPool: a lent unit was destroyed instead of returned");
    }
    id = previous;
  }
}

}  // namespace game
