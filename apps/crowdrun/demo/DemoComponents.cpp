/*
 * Animates the demo scene from the world's clock and pointer, with no collisions or score. Each
 * Update writes local transforms or, for the burst, restarts particles. The crowd also places its
 * runners again on every frame, because the room left at the road's edge depends on where the
 * crowd stands.
 */
#include "demo/DemoComponents.h"

#include <cmath>
#include <string>

#include "engine/Road.h"
#include "engine/Spiral.h"
#include "engine/World.h"

namespace demo {

void DemoCrowd::Start() {
  x_ = transform().localPosition().x;
  if (engine::TextMesh* t = counter.get()) t->text = std::to_string(unitParent ? unitParent->childCount() : 0);
  Layout();
}

void DemoCrowd::Update() {
  const engine::Input& in = world().input;
  const float width = std::max(in.screenSize.x, 1.0f);
  const float half = engine::RoadMeshCreator::roadWidth;
  if (in.pointerDown) {
    pressX_ = in.pointerPosition.x;
    startX_ = x_;
  }
  if (in.pointerHeld || in.pointerDown) {
    // Drag is measured from the press point as a share of the screen's width, so a new press does
    // not make the crowd jump. On a 1080-pixel screen, 270 pixels give 0.25, times 1.8 is 0.45 of
    // roadWidth.
    const float drag = (in.pointerPosition.x - pressX_) / width;
    x_ = engine::Mathf::Clamp(startX_ + drag * swipeSensitivity * half, -half, half);
  }
  engine::Vector3 p = transform().localPosition();
  p.x = x_;
  transform().SetLocalPosition(p);
  Layout();
}

void DemoCrowd::Layout() {
  engine::Transform* parent = unitParent.get();
  if (!parent) return;
  const float limit = engine::RoadMeshCreator::roadWidth - margin;
  const float t = static_cast<float>(world().time.time);
  const int n = parent->childCount();
  for (int i = 0; i < n; ++i) {
    engine::Vector3 p = engine::SpiralOffset(i, distanceFactor, angleStep);
    // Runners that would leave the road squeeze against its edge instead.
    p.x = engine::Mathf::Clamp(p.x, -limit - x_, limit - x_);
    p.y = 0.12f * std::abs(std::sin(t * 9.0f + static_cast<float>(i) * 0.7f));
    parent->GetChild(i)->SetLocalPosition(p);
  }
  laidOutX_ = x_;
}

void DemoRoadScroller::Update() {
  engine::Vector3 p = transform().localPosition();
  p.z -= speed * world().time.deltaTime;
  // Adding the length instead of setting 0 keeps the overshoot: -120.1 becomes -0.1, so the motion
  // has no hitch.
  if (p.z < -loopLength) p.z += loopLength;
  transform().SetLocalPosition(p);
}

void DemoSpinner::Update() {
  const engine::Quaternion step = engine::Quaternion::AngleAxis(degreesPerSecond * world().time.deltaTime, axis);
  transform().SetLocalRotation(transform().localRotation() * step);
}

void DemoSwing::Update() {
  const float t = static_cast<float>(world().time.time);
  const float angle = amplitude * std::sin(t * 2.0f * engine::kPi / std::max(period, 0.05f));
  engine::Vector3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, e.y, angle});
}

void DemoBurst::Update() {
  timer_ += world().time.deltaTime;
  if (timer_ < interval) return;
  timer_ = 0;
  if (auto* ps = GetComponent<engine::ParticleSystem>()) ps->Play();
}

}  // namespace demo
