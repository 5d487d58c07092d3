#pragma once
// One unit of the player's crowd: what happens when its own trigger touches something on the road.
// Hazards kill it, an enemy and the unit kill each other, a jump pad throws it up in place, a
// finish wall costs it its life (every sixth hit knocks a wall away), and the super-jump trigger
// sends it flying onto the finish card. Contacts of the crowd as a whole (gates, enemy zones, the
// finish line) are the crowd manager's.
//
// A unit is owned by the unit pool and lent to the crowd: it belongs to the crowd exactly while it
// is a direct child of the crowd's unit parent. The pool calls the three hooks below when it hands
// the unit out, takes it back and resets it.

#include <cstdint>

#include "engine/Physics.h"
#include "engine/World.h"

namespace game {

class Chibi final : public engine::Behaviour<Chibi> {
 public:
  /// Finish-wall hits since the last wall was knocked away, shared by every unit. Reset only when a
  /// wall goes: hits of one run count towards the next (four at the end of a run and two at the
  /// start of the next knock a wall away).
  static inline int32_t finishWallHitCount = 0;

  // Jump in place on a jump pad: lands where it took off.
  static constexpr float kJumpPadHeight = 2.0f;     ///< road units above the straight line
  static constexpr float kJumpPadSeconds = 1.0f;
  // The flight onto the finish card.
  static constexpr float kSuperJumpSpeed = 11.0f;   ///< road speed while the units fly
  static constexpr float kSuperJumpHeight = 5.0f;
  static constexpr float kSuperJumpSeconds = 2.3f;
  static constexpr engine::Vector3 kFallbackJumpTarget{0.0f, -2.0f, 13.0f};  ///< without a camera
  /// Wall hits that knock a wall away.
  static constexpr int32_t kHitsPerWall = 6;

  /// Pool hook at lending: the collider on, the runner animation (if any) restarted.
  void OnSpawnFromPool();
  /// Pool hook at return: every tween on the unit stopped (not completed), the collider on.
  void OnReturnToPool();
  /// Pool hook while resetting: tweens stopped, body still, collider on.
  void ResetState();
  /// The unit dies: its collider goes off, the crowd's count drops by 1 and the unit goes back to
  /// the pool (destroyed without a pool). The crowd closes the gap at its next re-layout.
  void killChibi();
  /// Stops every tween on the unit's transform without completing it. A jump-pad jump cut short
  /// this way (the unit died or went back to the pool in the air) is off the crowd's jump count.
  void StopTweens();
  /// In the air on a jump-pad jump: the crowd's re-layouts leave it to land where it took off.
  bool InPadJump() const { return padJumps_ > 0; }

  void OnTriggerEnter(engine::Collider& other) override;
  // Units are driven by tweens and contacts only: thousands of them cost no per-frame call.
  bool WantsFrameCalls() const override { return false; }

 private:
  void HitEnemy(engine::Collider& enemy);
  void JumpInPlace();
  void HitWall(engine::Collider& wall);
  void KnockWallAway(engine::Collider& wall);
  void SuperJump();
  void SetColliderEnabled(bool enabled);
  void PadJumpLanded();

  int32_t padJumps_ = 0;  // jump-pad jumps under way on this unit, counted in the crowd's JumpingChibi
};

}  // namespace game
