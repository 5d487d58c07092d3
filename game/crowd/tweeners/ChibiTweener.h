#pragma once
// The looping body motion of a runner (or of a whole enemy group): a slow breath while idle, a
// squash-and-hop while running. Both loops play around a rest pose (local position and scale)
// that the component captures, and killing a loop always puts the object back in that pose.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace game {

class ChibiTweener final : public engine::Behaviour<ChibiTweener> {
 public:
  // Every setting comes from the scene; these zeros only mean "not authored".
  /// Local y scale at the top of the idle breath (an absolute scale, not a factor).
  float IdleScaleY = 0.0f;
  /// Local x scale at the top of the idle breath.
  float IdleScaleX = 0.0f;
  /// Seconds per idle half-step.
  float IdleDuration = 0.0f;
  engine::Sequence idleSequence;
  /// Local y scale at the squash of a running step.
  float squashScale = 0.0f;
  /// Seconds per running half-step.
  float animationDuration = 0.0f;
  /// Height of a running hop above the rest position (road units).
  float bounceHeight = 0.0f;
  engine::Vector3 originalScale = engine::Vector3::One();
  engine::Sequence runningSequence;
  engine::Vector3 originalPos;

  ChibiTweener() = default;
  // A copy (an instantiated template) shares no running loops with its original.
  ChibiTweener(const ChibiTweener& o);

  void Awake() override;
  void Start() override;

  void Idle();
  void Running();
  void StartIdleAnimation();
  void StartRunningAnimation();
  /// Kills both loops (each kill restores the rest pose).
  void StopAllTween();
  /// Kills both loops (back to the rest pose), takes the pose the object is then in as the new
  /// rest pose and starts breathing again.
  void RestartAnimations();
  void RecaptureOriginalPosition();
};

}  // namespace game
