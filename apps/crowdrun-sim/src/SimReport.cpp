#include "SimReport.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace sim {

namespace {

// Milliseconds to the microsecond; game seconds to the millisecond (a frame is 16.7 ms).
double Round(double v, double unit) { return std::round(v / unit) * unit; }

}  // namespace

std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string JsonReport(const SimOptions& options, const std::vector<RunRecord>& runs) {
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
    run["seconds"] = Round(r.seconds, 0.001);
    run["frames"] = r.frames;
    run["frame_ms"] = {{"p50", Round(r.frameMsP50, 0.001)}, {"p95", Round(r.frameMsP95, 0.001)},
                       {"max", Round(r.frameMsMax, 0.001)}};
    run["allocs_per_frame_max"] = r.allocsPerFrameMax;
    run["units_off_road_max"] = r.unitsOffRoadMax;
    run["state_hash"] = HashText(r.stateHash);
    list.push_back(std::move(run));
  }
  report["runs"] = std::move(list);
  return report.dump() + "\n";
}

std::string TableReport(const SimOptions& options, const std::vector<RunRecord>& runs) {
  std::string out = "bot " + std::string(BotName(options.bot)) + ", seed " + std::to_string(options.seed) +
                    (options.randomTrack ? ", random track" : "") + "\n";
  out += "stage  result    start  peak  finish  walls  grades  coins  seconds  frames  p95 ms  allocs  off-road  hash\n";
  char line[256];
  for (const RunRecord& r : runs) {
    std::snprintf(line, sizeof line, "%5d  %-8s  %5d  %4d  %6d  %5d  %6d  %5d  %7.2f  %6d  %6.3f  %6ld  %8d  %s\n",
                  r.stage, RunResultName(r.result), r.unitsStart, r.unitsPeak, r.unitsAtFinish, r.walls, r.cardGrades,
                  r.coinsRun, r.seconds, r.frames, r.frameMsP95, r.allocsPerFrameMax, r.unitsOffRoadMax,
                  HashText(r.stateHash).c_str());
    out += line;
  }
  return out;
}

}  // namespace sim
