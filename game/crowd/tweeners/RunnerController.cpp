#include "game/crowd/tweeners/RunnerController.h"

#include "engine/Road.h"  // the road's half-width scales and bounds the drag
#include "engine/World.h"

namespace game {

void RunnerController::Update() {
  const engine::Input& input = world().input;
  engine::Transform& t = transform();
  if (input.GetMouseButtonDown()) {
    const engine::Vector2 p = input.mousePosition();
    initialTouchPos = {p.x, p.y, 0.0f};
    initialPlayerPos = t.localPosition();
    isTouching = true;
  }
  // A window reporting no width yet gives no drag rather than an infinite one.
  if (input.GetMouseButton() && isTouching && input.screenSize.x > 0.0f) {
    const float w = engine::RoadMeshCreator::roadWidth;
    const float dragPixels = input.mousePosition().x - initialTouchPos.x;
    float x = initialPlayerPos.x + dragPixels * swipeSensitivity / input.screenSize.x * w;
    x = engine::Mathf::Clamp(x, -w, w);
    const engine::Vector3 now = t.localPosition();
    t.SetLocalPosition({x, now.y, now.z});
  }
  if (input.GetMouseButtonUp()) isTouching = false;
}

}  // namespace game
