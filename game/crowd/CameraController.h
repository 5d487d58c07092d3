#pragma once
// The scene's camera: its home, the finish view it swings to when the crowd passes the finish line,
// the point the units jump to at the super jump, and the zoom in and out around the character
// selector. The camera has no parent, so its local and world positions agree.

#include <functional>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/core/Singleton.h"

namespace game {

class CameraController final : public Singleton<CameraController> {
 public:
  /// Euler angles (degrees) of the finish view.
  static constexpr engine::Vector3 kFinishViewEuler{6.0f, 0.0f, 0.0f};
  static constexpr float kFinishViewSeconds = 0.5f;
  /// A zoom snaps onto its target once this close (road units).
  static constexpr float kZoomSnapDistance = 0.1f;

  /// World position of the finish view (scene setting).
  engine::Vector3 FinishView;
  /// Position of the zoomed-in view (scene setting).
  engine::Vector3 MaxZoomIn;
  /// Zoom progress per second: 1 makes the whole move in one second. Must be > 0.
  float ZoomSpeed = 0.0f;
  /// From the finish view to the point the units jump to.
  engine::Vector3 FinishJumpTargetOffset{0.0f, -6.0f, 18.0f};
  /// Home position (world), taken at creation: where zooming out returns.
  engine::Vector3 InitPos;
  engine::RoutineHandle ZoomInCoroutine;
  engine::RoutineHandle ZoomOutCoroutine;

  void Awake() override;

  /// The stage builder moved the crowd's start by `deltaZ`: the camera, its home, the finish view
  /// and the zoom target follow. Zero (approximately) changes nothing.
  void ShiftStageViewZ(float deltaZ);
  /// FinishView + FinishJumpTargetOffset.
  engine::Vector3 GetFinishJumpTarget() const { return FinishView + FinishJumpTargetOffset; }
  /// Swings the camera to the finish view in 0.5 s.
  void SetFinishView();
  /// Zooms towards MaxZoomIn, then runs `action`; ignored while a zoom-in runs, cancels a zoom-out.
  void ZoomIn(std::function<void()> action);
  /// Zooms back home, then runs `action`; ignored while a zoom-out runs, cancels a zoom-in.
  void ZoomOut(std::function<void()> action);
  /// Moves linearly towards `target` at ZoomSpeed, snaps within 0.1, clears both handles, runs `action`.
  engine::Routine ZoomCoroutine(engine::Vector3 target, std::function<void()> action);

  bool IsZooming() const;
};

}  // namespace game
