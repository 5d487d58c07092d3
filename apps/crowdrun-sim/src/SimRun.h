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
  /// The most heap allocations one frame made on the road: from the tap to the frame before the
  /// crowd crosses the finish line or the run stops. Steady state is this figure in a run after
  /// the warm-up.
  long allocsPerFrameMax = 0;
  /// The same for the run's end, from that frame on: the finish camera, the flight onto the card,
  /// the grade chain or the failure, saving the run's progress and the panels, once a run.
  long allocsEndOfRunMax = 0;
  /// The session's first run is its warm-up: the engine's buffers (contact pairs, tween slots,
  /// object tables, type caches) grow there to the sizes the stage needs, so its frames allocate
  /// wherever the run goes further than anything before it. A later run allocates only where it
  /// goes beyond the runs before it (a larger crowd, further down the road).
  bool warmup = false;
  int unitsOffRoadMax = 0;     ///< the most units off the road in one frame between start and finish line
  uint64_t stateHash = 0;      ///< what a player could see when the run ended
};

}  // namespace sim
