#pragma once
// What the page's state hook reports, read from whichever scene runs: the game's own scene (its
// game state and crowd manager) or the demo road (its crowd and scroller).

#include "engine/World.h"
#include "save/MirroredSaveStore.h"
#include "web/PageState.h"

namespace crowdrun_web {

/// Per-frame figures the app keeps for the hook.
struct FrameFigures {
  float frameMs = 0;    ///< average CPU time of the last ticks
  int frames = 0;       ///< ticks since the page loaded
  float distance = 0;   ///< road units moved while a run was on
  int drawCalls = 0;
};

/// Adds this frame's road travel to `figures.distance` (call once per tick, after the frame).
void AccumulateDistance(engine::World& world, FrameFigures& figures);

/// Fills `state` from the world, the save store and the figures.
void FillPageState(engine::World& world, platform::MirroredSaveStore* store, const FrameFigures& figures,
                   web::PageState& state);

}  // namespace crowdrun_web
