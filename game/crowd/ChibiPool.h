#pragma once
// The pool of crowd units: made ahead of time and lent to the crowd, so a gate that multiplies the
// crowd, or the start of a run, creates no object in the middle of play. A persistent service: the
// units it creates once serve every stage and every restart.
//
// Idle units wait, inactive and reset, in a first-in-first-out queue under the pool's own container
// object "ChibiPool"; units on loan are kept in the order they were handed out. A fetch takes the
// oldest idle unit (or creates one when none is idle), and every return tops the idle queue up
// towards `minAvailableThreshold`. The pool never destroys a unit.
//
// Invariant: every unit the pool created is either idle (inactive, under the container, reset) or
// on loan (active), never both, and TotalCreated() = AvailableCount() + ActiveCount().

#include <cstdint>

#include "engine/World.h"
#include "game/core/PoolContainers.h"
#include "game/core/SingletonPersistent.h"
#include "game/crowd/LentList.h"

namespace game {

class Chibi;

class ChibiPool final : public SingletonPersistent<ChibiPool> {
 public:
  // ---- Settings ----
  /// The unit template (a Chibi on its root); required.
  engine::Ref<engine::GameObject> chibiPrefab;
  /// Units created when the pool wakes, so the first runs create none.
  int32_t initialCapacity = 600;
  /// Recommended ceiling of units ever created: above it fetches still create units but warn, and
  /// top-ups stop.
  int32_t maxCapacity = 3000;
  /// Idle units the pool tries to keep after every return.
  int32_t minAvailableThreshold = 1000;
  /// Units the pool goes on to make after its initial stock, kUnitsPerFrame a frame, so that the
  /// biggest crowds of a run borrow what is already made: neither a gate nor the top-up after a
  /// death then creates units in the middle of play (with the ceiling reached the top-up has
  /// nothing left to make). 0: no such fill (the initial stock, on-demand creation and the
  /// top-ups only). The stage builder waits for it (IsPrepared).
  int32_t preparedCapacity = 0;
  /// Units made per frame while the pool fills up to preparedCapacity.
  static constexpr int32_t kUnitsPerFrame = 100;
  /// Tweens a unit of the crowd can have at once, at most (the flight onto the card is the busiest):
  /// the world's tween storage is reserved for preparedCapacity units' worth.
  static constexpr int32_t kTweensPerUnit = 4;

  // ---- Counts ----
  int ActiveCount() const { return activePool.size(); }
  int AvailableCount() const { return availablePool.size(); }
  int32_t TotalCreated() const { return totalCreated; }
  /// The template's local scale, given to every unit at creation and at every reset.
  engine::Vector3 PrefabLocalScale() const { return prefabLocalScale; }
  /// False until Initialize ran with a template.
  bool IsInitialized() const { return poolParent.get() != nullptr; }
  /// The container idle units wait under.
  engine::Transform* PoolParent() const { return poolParent.get(); }
  /// True once the pool holds preparedCapacity units (or has no fill to make, or no template to make it from).
  bool IsPrepared() const { return !IsInitialized() || totalCreated >= preparedCapacity; }
  /// Whether `unit` is on loan from this pool.
  bool IsLent(const engine::GameObject& unit) const { return activePool.Contains(unit.id()); }

  /// Becomes the persistent instance and initialises; a later duplicate removes itself and does nothing.
  void Awake() override;
  /// Makes the next kUnitsPerFrame units of the fill, then closes the gaps units on loan left in
  /// the container's child list (see the .cpp).
  void LateUpdate() override;

  /// Builds the queue, the lent list and the container, then PreAllocate.
  void Initialize();
  /// Creates `initialCapacity` idle units.
  void PreAllocate();
  /// One new unit under the container at the template's scale (counted in TotalCreated).
  engine::GameObject* CreateNewInstance();
  /// Hands out one unit: active, on the lent list, dressed in the selected runner, still under the
  /// container at its reset pose (the caller re-parents it). None only before initialisation.
  engine::GameObject* Get();
  /// Get, then the unit's Chibi; none when Get gave none.
  Chibi* GetChibi();
  /// Gives the unit the selected runner's picture, when a character selector says which.
  void ApplyCurrentSkin(engine::GameObject& unit);
  /// Takes one unit back: reset, inactive, at the back of the idle queue; then the top-up. A unit
  /// that is not on loan is refused with a warning (a second return of the same unit changes nothing).
  void Return(engine::GameObject* unit);
  void ReturnChibi(Chibi* chibi);
  /// Back to the idle state: tweens stopped, local pose (0,0,0)/identity/template scale, body
  /// still, collider on.
  void ResetObject(engine::GameObject& unit);
  /// Creates every missing idle unit up to `minAvailableThreshold` at once (never past `maxCapacity`).
  void EnsureMinimumAvailable();
  /// Takes every lent unit back at once, from the last handed out to the first, without the
  /// return hook and without the top-up.
  void ReturnAll();

 private:
  /// A unit made ahead of time: inactive at the back of the idle queue.
  void AddIdle(engine::GameObject& unit);
  /// Puts a unit back under the container in its idle state (shared by Return and ReturnAll).
  void Park(engine::GameObject& unit);

  RefQueue availablePool{1};
  LentList activePool;
  engine::Ref<engine::Transform> poolParent;
  int32_t totalCreated = 0;
  engine::Vector3 prefabLocalScale;
};

}  // namespace game
