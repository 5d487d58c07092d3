#pragma once
// The few behaviours of the demo scene.

#include <vector>

#include "engine/GameObject.h"
#include "engine/Render.h"

namespace demo {

/// Steers the crowd sideways with the pointer and keeps its runners on a spiral within the road.
class DemoCrowd final : public engine::Behaviour<DemoCrowd> {
 public:
  float swipeSensitivity = 1.8f;  ///< road half-widths per screen width of drag
  float distanceFactor = 0.25f;   ///< spiral radius step: child i sits at sqrt(i) × this
  float angleStep = 2.4f;         ///< radians between consecutive children
  float margin = 0.35f;           ///< runners keep this far inside the road's edge
  engine::Ref<engine::Transform> unitParent;
  engine::Ref<engine::TextMesh> counter;

  void Start() override;
  void Update() override;
  void RemapRefs(const engine::RefRemap& remap) override {
    remap(unitParent);
    remap(counter);
  }

 private:
  void Layout();
  float pressX_ = 0;
  float startX_ = 0;
  float x_ = 0;
  float laidOutX_ = 1e9f;
};

/// Moves the road towards the camera and wraps it, so the short course runs for ever.
class DemoRoadScroller final : public engine::Behaviour<DemoRoadScroller> {
 public:
  float speed = 8.0f;        ///< road units per second
  float loopLength = 120.0f; ///< the road jumps back by this much once it has moved that far
  void Update() override;
};

/// Turns its object about a local axis.
class DemoSpinner final : public engine::Behaviour<DemoSpinner> {
 public:
  engine::Vector3 axis{0, 0, 1};
  float degreesPerSecond = 360.0f;
  void Update() override;
};

/// Sways its object sideways (a hammer's swing, a sweeping saw).
class DemoSwing final : public engine::Behaviour<DemoSwing> {
 public:
  float amplitude = 30.0f;  ///< degrees about local z
  float period = 1.6f;      ///< seconds
  void Update() override;
};

/// Restarts its particle system every `interval` seconds.
class DemoBurst final : public engine::Behaviour<DemoBurst> {
 public:
  float interval = 1.5f;
  void Update() override;

 private:
  float timer_ = 0;
};

}  // namespace demo
