#pragma once
// One run of a stage as the simulator plays it, and what it reports about it.

#include <cstdint>
#include <string>

namespace sim {

/// How a run ended: the crowd reached the end of the stage, died before the finish, or neither in time.
enum class RunResult { Complete, Failed, Timeout };

const char* RunResultName(RunResult result);

struct RunRecord {
  int stage = 0;
  RunResult result = RunResult::Timeout;
  int unitsStart = 0;      ///< the count when the run started
  int unitsPeak = 0;       ///< the largest count of the run
  int unitsAtFinish = 0;   ///< the count as the crowd crossed the finish line (0 when it never did)
  int walls = 0;           ///< finish walls knocked away
  int cardGrades = 0;      ///< grades the card rose (0 to 3)
  int coinsRun = 0;        ///< coins picked up in the run
  double seconds = 0;      ///< game time from the start tap to the end
  int frames = 0;
  double frameMsP50 = 0, frameMsP95 = 0, frameMsMax = 0;  ///< wall time per frame (not reproducible)
  long allocsPerFrameMax = 0;  ///< the most heap allocations one frame of the run made
  int unitsOffRoadMax = 0;     ///< the most units off the road in one frame between start and finish line
  uint64_t stateHash = 0;      ///< what a player could see when the run ended
};

}  // namespace sim
