/*
 * Moves the camera between its home, a zoomed-in view and the finish view. Awake records the home,
 * and stage shifts carry all three along. Both zooms share one coroutine and exclude each other
 * through two handles; the finish move runs on tweens.
 */
#include "game/crowd/CameraController.h"

#include "engine/Tween.h"
#include "engine/World.h"

namespace game {

using engine::Vector3;

void CameraController::Awake() { InitPos = transform().position(); }

void CameraController::ShiftStageViewZ(float deltaZ) {
  if (engine::Mathf::Approximately(deltaZ, 0.0f)) return;
  const Vector3 shift{0, 0, deltaZ};
  // The shift is relative, so calls add up: 5 and then -2 leave every position 3 further along z.
  transform().SetPosition(transform().position() + shift);
  InitPos += shift;
  FinishView += shift;
  MaxZoomIn += shift;
}

void CameraController::SetFinishView() {
  engine::DOMove(transform(), FinishView, kFinishViewSeconds).SetEase(engine::Ease::InOutQuad);
  engine::DORotate(transform(), kFinishViewEuler, kFinishViewSeconds, engine::RotateMode::Fast)
      .SetEase(engine::Ease::InOutQuad);
}

bool CameraController::IsZooming() const {
  const engine::RoutineScheduler& routines = world().routines();
  return routines.IsRunning(ZoomInCoroutine) || routines.IsRunning(ZoomOutCoroutine);
}

void CameraController::ZoomIn(std::function<void()> action) {
  if (world().routines().IsRunning(ZoomInCoroutine)) return;
  if (world().routines().IsRunning(ZoomOutCoroutine)) {
    // The stopped zoom never reaches its action; the new one starts from wherever the camera is
    // now.
    StopCoroutine(ZoomOutCoroutine);
    ZoomOutCoroutine = {};
  }
  ZoomInCoroutine = StartCoroutine(ZoomCoroutine(MaxZoomIn, std::move(action)));
}

void CameraController::ZoomOut(std::function<void()> action) {
  if (world().routines().IsRunning(ZoomOutCoroutine)) return;
  if (world().routines().IsRunning(ZoomInCoroutine)) {
    StopCoroutine(ZoomInCoroutine);
    ZoomInCoroutine = {};
  }
  ZoomOutCoroutine = StartCoroutine(ZoomCoroutine(InitPos, std::move(action)));
}

engine::Routine CameraController::ZoomCoroutine(Vector3 target, std::function<void()> action) {
  const Vector3 start = transform().localPosition();
  float progress = 0.0f;
  while (engine::Distance(transform().localPosition(), target) > kZoomSnapDistance) {
    progress += world().time.deltaTime * ZoomSpeed;
    // The clamp prevents overshooting the target; over 10 units at speed 1 the loop ends after
    // about 0.99 s.
    transform().SetLocalPosition(start + (target - start) * engine::Mathf::Clamp01(progress));
    co_await engine::NextFrame{};
  }
  transform().SetLocalPosition(target);
  // Cleared before the action runs, so a zoom started by it keeps its handle.
  ZoomInCoroutine = {};
  ZoomOutCoroutine = {};
  if (action) action();
}

}  // namespace game
