#pragma once
// `beatlayout plot`: SVG drawings of one laid-out level and of the difficulty curve.

#include <string>
#include <vector>

#include "beattrack/BeatLayoutSettings.h"
#include "beattrack/BeatLevelData.h"
#include "beattrack/BeatSpawnRequest.h"

namespace beatlayout {

/// A risky request closer to the previous risky one than the spacing rule asks, or off the road.
struct SpacingConflict {
  size_t index;        ///< request index
  size_t previous;     ///< index of the risky request before it (SIZE_MAX when none)
  float shortBy;       ///< road units missing to the required spacing (0 for off-road only)
  bool beforeStart;    ///< z below the layout start
  bool afterFinish;    ///< z beyond the finish
};

/// The conflicts of a laid-out request list (what the plot marks in red).
std::vector<SpacingConflict> FindSpacingConflicts(const std::vector<beattrack::BeatSpawnRequest>& requests,
                                                  float startZ, float finishZ,
                                                  const beattrack::BeatLayoutSettings& settings);

struct LevelPlotInput {
  const beattrack::BeatLevelData* level = nullptr;
  int stage = 0;
  std::vector<beattrack::BeatSpawnRequest> requests;
  float startZ = 0, finishZ = 500;
  beattrack::BeatLayoutSettings settings;
  std::string seedText;  ///< "seed 7" or "unseeded"
};

/// The road from start to finish: z along the page, lanes across, one symbol per kind and hazard.
std::string PlotLevelSvg(const LevelPlotInput& input);

/// Gates, enemies, hazards (by type) and coins per level, and the estimated track length.
std::string PlotCurveSvg(const beattrack::BeatLevelDatabase& db, const beattrack::BeatLayoutSettings& settings,
                         const std::string& title);

}  // namespace beatlayout
