/*
 * Keeps one home position for the ramp, and each enable restores it before the optional random
 * shift.
 */
#include "game/stage/obstacles/CactusWithJumpPad.h"

#include "engine/Random.h"
#include "engine/Road.h"  // the road's half-width bounds the ramp's offset

namespace game {

void CactusWithJumpPad::Awake() { CaptureRampLocalPosition(); }

void CactusWithJumpPad::OnEnable() {
  ResetRampPosition();
  if (randomizeRampX) RandomizeRampPosition();
}

void CactusWithJumpPad::ExecuteMovement() { MovementPattern::Static(*this); }

// Without a ramp the flag stays false, so a later enable tries again; once set, it keeps a shifted
// position from becoming the home.
void CactusWithJumpPad::CaptureRampLocalPosition() {
  engine::GameObject* r = ramp.get();
  if (!r || hasRampLocalPosition) return;
  rampLocalPosition = r->transform().localPosition();
  hasRampLocalPosition = true;
}

void CactusWithJumpPad::ResetRampPosition() {
  CaptureRampLocalPosition();
  if (engine::GameObject* r = ramp.get(); r && hasRampLocalPosition) r->transform().SetLocalPosition(rampLocalPosition);
}

void CactusWithJumpPad::RandomizeRampPosition() {
  engine::GameObject* r = ramp.get();
  if (!r) return;
  const float w = engine::RoadMeshCreator::roadWidth;
  // The offset is in the ramp's parent space: with roadWidth 5 it lies within ±3.5, so a home x of
  // 2 gives -1.5 to 5.5.
  const float d = engine::Random::Range(-0.7f * w, 0.7f * w);
  engine::Vector3 p = r->transform().localPosition();
  p.x += d;
  r->transform().SetLocalPosition(p);
}

bool CactusWithJumpPad::TryGetRampWorldPosition(engine::Vector3& position) const {
  if (engine::GameObject* r = ramp.get()) {
    position = r->transform().position();
    return true;
  }
  // The output is written even on failure.
  position = transform().position();
  return false;
}

}  // namespace game
