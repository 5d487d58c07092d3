#include "Fingers.h"

#include <cmath>

#include "bots/SteeringBot.h"
#include "engine/Road.h"
#include "game/crowd/ChibiManager.h"

namespace sim {

void Fingers::Lift(engine::World& world) {
  if (!touching_) return;
  world.input.Release(world.input.pointerPosition);
  touching_ = false;
}

void Fingers::Apply(engine::World& world, const SteeringBot* bot) {
  engine::Input& input = world.input;
  game::ChibiManager* crowd = game::ChibiManager::TryInstance(world);
  if (!bot || !bot->wantsTouch || !crowd) {
    Lift(world);
    return;
  }
  const engine::Vector2 screen = input.screenSize;
  const float middleY = screen.y * 0.5f;
  // Road units of crowd movement per pixel of drag: the crowd's own steering rule, inverted.
  const float unitsPerPixel = crowd->swipeSensitivity * engine::RoadMeshCreator::roadWidth / screen.x;
  if (unitsPerPixel <= 0.0f) return;
  const float crowdX = crowd->transform().localPosition().x;
  if (touching_ && !crowd->isTouching) {
    // The crowd let go of the drag (a fight, say): lift now, take hold again next frame. Lifting
    // and pressing in one frame would read as a press that ends at once.
    input.Release(input.pointerPosition);
    touching_ = false;
    return;
  }
  if (!touching_) {
    // A fresh press takes hold of the crowd where it is.
    pressX_ = screen.x * 0.5f;
    crowdXAtPress_ = crowdX;
    input.Press({pressX_, middleY});
    touching_ = true;
    return;
  }
  const float pointerX = pressX_ + (bot->desiredX - crowdXAtPress_) / unitsPerPixel;
  if (pointerX < 0.0f || pointerX > screen.x) {
    // The thumb has reached the screen's edge: lift now, take hold again next frame.
    input.Release(input.pointerPosition);
    touching_ = false;
    return;
  }
  input.MoveTo({pointerX, middleY});
}

}  // namespace sim
