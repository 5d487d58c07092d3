/*
 * While a run is on, counts a hold time down, draws a new target when it runs out, and steers
 * towards the current target each frame.
 */
#include "bots/RandomBot.h"

#include "engine/Road.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"

namespace sim {

void RandomBot::Update() {
  game::GameManager* state = game::GameManager::TryInstance(world());
  game::ChibiManager* crowd = game::ChibiManager::TryInstance(world());
  wantsTouch = state && crowd && state->State;
  if (!wantsTouch) return;
  const float dt = world().time.deltaTime;
  holdLeft_ -= dt;
  if (holdLeft_ <= 0.0f) {
    const float w = engine::RoadMeshCreator::roadWidth;
    // The crowd's extents narrow the range: w 5, minChibiX -1, maxChibiX 2 give [-4, 3].
    target_ = random.Range(-w - crowd->minChibiX, w - crowd->maxChibiX);
    holdLeft_ = random.Range(minHoldSeconds, maxHoldSeconds);
  }
  SteerTowards(crowd->transform().position().x, target_, dt);
}

}  // namespace sim
