#include "game/stage/Obstacle.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Road.h"  // the road's half-width, which the patterns measure by
#include "engine/Tween.h"
#include "engine/World.h"

namespace game {

using engine::Ease;
using engine::LoopType;
using engine::Transform;
using engine::Vector3;

// ---- Pool hooks and reset ----

void Obstacle::ResetRuntimeState() {
  KillTweenTree(&transform());
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->velocity = Vector3::Zero();
    body->angularVelocity = Vector3::Zero();
  }
  // A unit's contact may have switched it off mid-run; the next placement must kill again.
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

void Obstacle::PrepareForPoolSpawn() {
  wasPreparedByPool = true;
  ResetRuntimeState();
  OnPoolSpawn();
}

void Obstacle::PrepareForPoolReturn() { ResetRuntimeState(); }

void Obstacle::ResetState() {
  ResetRuntimeState();
  Transform& t = transform();
  t.SetLocalPosition(Vector3::Zero());
  t.SetLocalRotation(engine::Quaternion::Identity());
  t.SetLocalScale(Vector3::One());
}

void Obstacle::KillTweenTree(Transform* root) {
  if (!root) return;
  root->world().Service<engine::TweenManager>().KillTweensOf(*root, false);
  // By index, not by range: an OnKill callback elsewhere must not be able to invalidate the walk.
  for (int i = 0; i < root->childCount(); ++i) KillTweenTree(root->GetChild(i));
}

void Obstacle::BuildAroundWaypoints(Vector3 centre, float radius, Vector3 (&out)[kAroundWaypointCount]) {
  // The factor is the game's own degree-to-radian constant, kept as written so every platform
  // traces the same circle.
  constexpr float kDegToRad = 0.017453292f;
  out[0] = {centre.x + radius, centre.y, centre.z};
  for (int k = 1; k < kAroundWaypointCount; ++k) {
    const float a = static_cast<float>(k * 10) * kDegToRad;
    out[k] = {centre.x + radius * std::cos(a), centre.y, centre.z + radius * std::sin(a)};
  }
}

// ---- Motion patterns ----

namespace {

// A moving pattern with no positive time scale would snap to its end and stop; that is a content
// mistake, so it is reported and the hazard simply stands still.
bool HasUsableSpeed(const Obstacle& obstacle, const char* pattern) {
  if (obstacle.Speed > 0.0f) return true;
  engine::Log::Warning(std::string("Obstacle: ") + pattern + " needs a Speed above 0 on " + obstacle.gameObject().name +
                       "; it stays where it is");
  return false;
}

// The spinning part of a saw: its first child turns about its local z for ever.
void SpinFirstChild(Obstacle& obstacle, const char* pattern) {
  Transform& t = obstacle.transform();
  if (t.childCount() == 0) {
    engine::Log::Warning(std::string("Obstacle: ") + pattern + " has no child to spin on " + obstacle.gameObject().name);
    return;
  }
  Transform& blade = *t.GetChild(0);
  const float keepX = blade.localEulerAngles().x;
  // The turn is measured from where the blade stands to z = 360, and every incremental loop adds
  // that same change again. A pooled saw keeps whatever angle its blade was stopped at, so without
  // this a reused saw would spin at a fraction of its rate (nearly still from just under a full
  // turn). Each use starts its blade from upright and turns it exactly once per loop.
  blade.SetLocalRotation(engine::Quaternion::Euler(keepX, 0.0f, 0.0f));
  engine::DOLocalRotate(blade, {keepX, 0.0f, 360.0f}, obstacle.Speed * 0.5f, engine::RotateMode::Beyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
}

void Stomp(Obstacle& obstacle, float tiltDegrees) {
  Transform& t = obstacle.transform();
  const float y0 = t.position().y;
  // Drawn once: every cycle of this hazard has the same lead-in, but neighbours fall out of step.
  const float leadIn = engine::Random::Range(0.0f, 1.0f);
  engine::Sequence seq = t.world().Service<engine::TweenManager>().NewSequence(t);
  seq.AppendInterval(leadIn);
  seq.Append(engine::DOMoveY(t, 1.0f, 0.4f).SetEase(Ease::OutBounce));
  seq.Join(engine::DORotate(t, {0.0f, 0.0f, 0.0f}, 0.4f).SetEase(Ease::OutBounce));
  seq.AppendInterval(0.5f);
  seq.Append(engine::DOMoveY(t, y0, 0.8f).SetEase(Ease::InQuad));
  seq.Join(engine::DORotate(t, {0.0f, 0.0f, tiltDegrees}, 0.8f).SetEase(Ease::InQuad));
  seq.AppendInterval(1.0f);
  seq.SetLoops(-1, LoopType::Restart);
}

}  // namespace

void Obstacle::MovementPattern::Stomping_LeftSide(Obstacle& obstacle) { Stomp(obstacle, 30.0f); }

void Obstacle::MovementPattern::Stomping_RightSide(Obstacle& obstacle) { Stomp(obstacle, -30.0f); }

void Obstacle::MovementPattern::MoveHorizontal(Obstacle& obstacle) {
  if (!HasUsableSpeed(obstacle, "MoveHorizontal")) return;
  engine::DOMoveX(obstacle.transform(), engine::RoadMeshCreator::roadWidth, obstacle.Speed * 1.2f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
  SpinFirstChild(obstacle, "MoveHorizontal");
}

void Obstacle::MovementPattern::MoveAround(Obstacle& obstacle) {
  if (!HasUsableSpeed(obstacle, "MoveAround")) return;
  Transform& t = obstacle.transform();
  Vector3 waypoints[kAroundWaypointCount];
  BuildAroundWaypoints(t.position(), engine::RoadMeshCreator::roadWidth, waypoints);
  t.SetPosition(waypoints[0]);
  // World points followed as local ones: they agree while the road (the parent) sits unmoved at
  // the origin, which is when the stage is laid out.
  engine::DOLocalPath(t, waypoints, obstacle.Speed * 2.0f, engine::PathType::Linear, 10)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
  SpinFirstChild(obstacle, "MoveAround");
}

void Obstacle::MovementPattern::Static(Obstacle& obstacle) {
  if (!obstacle.randomizeStaticX) return;
  const float w = engine::RoadMeshCreator::roadWidth;
  const float d = engine::Random::Range(-0.6f * w, 0.6f * w);
  Transform& t = obstacle.transform();
  Vector3 p = t.position();
  p.x += d;
  t.SetPosition(p);
}

}  // namespace game
