/*
 * Formats finished run records either as one line of JSON or as an aligned text table. Both
 * reports only read the options and records, and they share the hash, bot and result names, so a
 * run can be matched between them. The JSON closes with an allocation figure taken over the runs
 * after the warm-up, while the table just marks the warm-up run.
 */
#include "SimReport.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

namespace sim {

namespace {

// Milliseconds to the microsecond; game seconds to the millisecond (a frame is 16.7 ms).
double Round(double v, double unit) { return std::round(v / unit) * unit; }

}  // namespace

// The buffer holds 16 digits and the terminator. Leading zeros are kept, so 255 becomes
// 00000000000000ff, and the cast makes the argument fit %llx whatever type uint64_t is.
std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string JsonReport(const SimOptions& options, const std::vector<RunRecord>& runs) {
  // The ordered variant keeps insertion order, so the order of the assignments below is the order
  // of the output.
  nlohmann::ordered_json report;
  report["seed"] = options.seed;
  report["bot"] = BotName(options.bot);
  report["track"] = options.randomTrack ? "random" : "level";
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const RunRecord& r : runs) {
    nlohmann::ordered_json run;
    run["stage"] = r.stage;
    run["result"] = RunResultName(r.result);
    run["units_start"] = r.unitsStart;
    run["units_peak"] = r.unitsPeak;
    run["units_at_finish"] = r.unitsAtFinish;
    run["walls"] = r.walls;
    run["card_grades"] = r.cardGrades;
    run["coins_run"] = r.coinsRun;
    // 12.34567 seconds is written as about 12.346.
    run["seconds"] = Round(r.seconds, 0.001);
    run["frames"] = r.frames;
    run["frame_ms"] = {{"p50", Round(r.frameMsP50, 0.001)}, {"p95", Round(r.frameMsP95, 0.001)},
                       {"max", Round(r.frameMsMax, 0.001)}};
    run["warmup"] = r.warmup;
    run["allocs_per_frame_max"] = r.allocsPerFrameMax;
    run["allocs_end_of_run_max"] = r.allocsEndOfRunMax;
    run["units_off_road_max"] = r.unitsOffRoadMax;
    run["state_hash"] = HashText(r.stateHash);
    list.push_back(std::move(run));
  }
  report["runs"] = std::move(list);
  // The road's steady state: the runs after the warm-up (none with a single run).
  std::optional<long> steady;
  // Stays empty until a run that is not the warm-up turns up. Runs with 40 (warm-up), 3 and 5
  // allocations give 5.
  for (const RunRecord& r : runs)
    if (!r.warmup) steady = std::max(steady.value_or(0), r.allocsPerFrameMax);
  // null means there was no run to measure, which differs from a measured 0.
  report["steady_allocs_per_frame_max"] = steady ? nlohmann::ordered_json(*steady) : nlohmann::ordered_json(nullptr);
  return report.dump() + "\n";
}

std::string TableReport(const SimOptions& options, const std::vector<RunRecord>& runs) {
  std::string out = "bot " + std::string(BotName(options.bot)) + ", seed " + std::to_string(options.seed) +
                    (options.randomTrack ? ", random track" : "") + "\n";
  // allocs: on the road (a * marks the warm-up run); end: from the finish line on.
  out += "stage  result    start  peak  finish  walls  grades  coins  seconds  frames  p95 ms   allocs     end  off-road  hash\n";
  char line[256];
  for (const RunRecord& r : runs) {
    // The widths here match the header text above, so a changed column needs both edited. A row
    // too long for the buffer is cut, not overrun.
    std::snprintf(line, sizeof line, "%5d  %-8s  %5d  %4d  %6d  %5d  %6d  %5d  %7.2f  %6d  %6.3f  %6ld%c  %6ld  %8d  %s\n",
                  r.stage, RunResultName(r.result), r.unitsStart, r.unitsPeak, r.unitsAtFinish, r.walls, r.cardGrades,
                  r.coinsRun, r.seconds, r.frames, r.frameMsP95, r.allocsPerFrameMax, r.warmup ? '*' : ' ',
                  r.allocsEndOfRunMax, r.unitsOffRoadMax, HashText(r.stateHash).c_str());
    out += line;
  }
  return out;
}

}  // namespace sim
