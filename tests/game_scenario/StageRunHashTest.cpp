// A whole stage of the shipped game, played headless from a seed with a scripted thumb, ends in the
// same state every time and in every build type: fixed step, seeded generator, the real scenes.
// The stored hash pins the game's rules and content: a change that moves anything updates it in
// the same commit, on purpose.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GameWorld.h"
#include "engine/Log.h"
#include "game/crowd/Chibi.h"
#include "headless/HeadlessRunner.h"

using namespace engine;
using scenario::GameWorld;

namespace {

// Update on purpose, with the change that moves the run (print it with CROWDRUN_PRINT_HASH=1).
constexpr uint64_t kStageRunHash = 0xcf8e4d9f8be64c9aull;

struct Outcome {
  uint64_t hash = 0;
  int count = 0;
  bool finished = false;
  int frames = 0;
};

// Stage 5 of the shipped levels (gates, jump pads, hazards and an enemy group), a team of 3, and a
// thumb that sweeps the crowd slowly from side to side for the whole run.
Outcome PlayStage(uint64_t seed) {
  GameWorld g;
  game::Chibi::finishWallHitCount = 0;
  Log::SetMinimumLevel(LogLevel::Warning);
  g.Boot(5, 3, seed);
  g.Tap();
  const float centre = GameWorld::kScreen.x * 0.5f;
  g.Press(centre);
  Outcome o;
  double stoppedAt = -1;
  for (; o.frames < 60 * 120; ++o.frames) {
    const float t = static_cast<float>(o.frames) / 60.0f;
    g.MoveTo(centre + g.DragFor(2.6f * std::sin(t * 0.9f)));
    if (!g.game().State) {
      if (stoppedAt < 0) stoppedAt = g.world->time.time;
      if (g.world->time.time - stoppedAt > 6.0) break;  // the card's chain, if any, has run
    }
  }
  Log::SetMinimumLevel(LogLevel::Info);
  o.count = g.count();
  o.finished = g.game().Finish;
  o.hash = headless::StateHash(*g.world);
  return o;
}

}  // namespace

TEST(StageRunHash, ASeededStageEndsInTheStoredStateAndAnotherSeedDoesNot) {
  const Outcome first = PlayStage(30);
  if (std::getenv("CROWDRUN_PRINT_HASH"))
    std::printf("stage run hash: 0x%016llx (count %d, finished %d, frames %d)\n",
                static_cast<unsigned long long>(first.hash), first.count, first.finished, first.frames);
  EXPECT_LT(first.frames, 60 * 120) << "the run ended";
  const Outcome again = PlayStage(30);
  EXPECT_EQ(first.hash, again.hash) << "two runs of one seed must not differ";
  EXPECT_EQ(first.frames, again.frames);
  EXPECT_NE(first.hash, PlayStage(31).hash) << "the seed reaches gate rolls, hazard offsets and the layout";
  EXPECT_EQ(first.hash, kStageRunHash) << "the run's outcome moved; if on purpose, store the new hash";
}
