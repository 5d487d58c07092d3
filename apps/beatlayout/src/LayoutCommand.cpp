/*
 * Runs the layout and estimate commands and turns spawn requests into JSON or a text table. Both
 * commands follow the same path: require a stage, load the database, find the level, then call
 * BeatTrackLayout and print the result. Each step returns its exit code at once on failure, and
 * the later steps dereference what the earlier ones have checked. The generator made here for
 * layout also serves the plot command.
 */
#include "LayoutCommand.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "DatabaseFile.h"
#include "Format.h"
#include "beattrack/BeatTrackLayout.h"

namespace beatlayout {

using beattrack::BeatSpawnRequest;

std::unique_ptr<beattrack::IBeatRandom> MakeRandom(const Args& args) {
  if (args.seed) return std::make_unique<beattrack::DeterministicBeatRandom>(*args.seed);
  // Shared by the three lambdas below, so they draw from one running sequence and the engine
  // outlives this function. An engine copied into each lambda would start all three from the same
  // state.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  // uniform_int_distribution includes both ends, so hi - 1 makes the upper bound exclusive: (0, 3)
  // gives 0, 1 or 2. It needs lo < hi.
  return std::make_unique<beattrack::EngineBeatRandom>(
      [engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(*engine); },
      [engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(*engine); },
      [engine] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*engine); });
}

std::string RequestsToJson(const std::vector<BeatSpawnRequest>& requests) {
  // ordered_json keeps the keys in the order they are set; the plain json type would sort them by
  // name.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const BeatSpawnRequest& r : requests) {
    nlohmann::ordered_json o;
    // A request without a source beat still gets the key, with null as its value, so every object
    // has the same keys.
    o["sourceBeatId"] = r.sourceBeatId ? nlohmann::ordered_json(*r.sourceBeatId) : nlohmann::ordered_json(nullptr);
    o["kind"] = ToString(r.kind);
    o["time"] = FloatForJson(r.time);
    o["sourceZ"] = FloatForJson(r.sourceZ);
    o["z"] = FloatForJson(r.z);
    o["lane"] = ToString(r.lane);
    o["coinLane"] = ToString(r.coinLane);
    o["coinUsesJumpArc"] = r.coinUsesJumpArc;
    o["enemyCount"] = r.enemyCount;
    o["primaryObstacle"] = ToString(r.primaryObstacle);
    o["secondaryObstacle"] = ToString(r.secondaryObstacle);
    array.push_back(std::move(o));
  }
  return array.dump(2) + "\n";
}

std::string RequestsToTable(const std::vector<BeatSpawnRequest>& requests) {
  // The header, the cells of each row and the right-alignment flags below are matched by position;
  // a new column has to go into all three at the same place.
  const std::vector<std::string> header = {"#",    "sourceBeatId", "kind",     "time",
                                           "sourceZ", "z",         "lane",     "coinLane",
                                           "coinUsesJumpArc", "enemyCount", "primaryObstacle", "secondaryObstacle"};
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < requests.size(); ++i) {
    const BeatSpawnRequest& r = requests[i];
    rows.push_back({std::to_string(i), r.sourceBeatId.value_or("-"), std::string(ToString(r.kind)),
                    Fixed(r.time, 2), Fixed(r.sourceZ, 2), Fixed(r.z, 2), std::string(ToString(r.lane)),
                    std::string(ToString(r.coinLane)), r.coinUsesJumpArc ? "true" : "false",
                    std::to_string(r.enemyCount), std::string(ToString(r.primaryObstacle)),
                    std::string(ToString(r.secondaryObstacle))});
  }
  // Each column is as wide as its longest cell, header included. The padding in line() relies on
  // this: a cell longer than its width would make the unsigned subtraction wrap around.
  std::vector<size_t> width(header.size());
  for (size_t c = 0; c < header.size(); ++c) {
    width[c] = header[c].size();
    for (const auto& row : rows) width[c] = std::max(width[c], row[c].size());
  }
  // Numbers right-aligned, text left-aligned.
  const std::vector<bool> right = {true, false, false, true, true, true, false, false, false, true, false, false};
  auto line = [&](const std::vector<std::string>& cells) {
    std::string s;
    for (size_t c = 0; c < cells.size(); ++c) {
      const std::string pad(width[c] - cells[c].size(), ' ');
      // A z column holding "12.50" is 5 wide, so its header becomes four spaces and "z". The last
      // column gets no padding when left-aligned, as nothing follows it.
      s += right[c] ? pad + cells[c] : cells[c] + (c + 1 < cells.size() ? pad : "");
      if (c + 1 < cells.size()) s += "  ";
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s + "\n";
  };
  std::string text = line(header);
  for (const auto& row : rows) text += line(row);
  return text;
}

namespace {

// The stage's level, or an exit code after a message.
const beattrack::BeatLevelData* FindLevel(const Args& args, const beattrack::BeatLevelDatabase& db, std::ostream& err) {
  // The stage must be set; both callers check that before they load the file.
  const beattrack::BeatLevelData* level = db.GetLevel(*args.stage);
  if (!level) {
    // The message also works out which level number the stage asks for: with 3 levels, stage 7
    // gives (7 - 1) % 3 + 1 = 1. An empty database prints 0, which avoids a modulo by zero, and
    // the 64-bit arithmetic keeps the subtraction from overflowing at the lowest stage.
    err << "beatlayout: no level for stage " << *args.stage << " in " << args.database << " ("
        << db.levels.size() << " levels; stage " << *args.stage << " asks for level "
        << (db.levels.empty() ? 0 : ((static_cast<int64_t>(*args.stage) - 1) % static_cast<int64_t>(db.levels.size())) + 1)
        << ")\n";
  }
  return level;
}

}  // namespace

int RunLayout(const Args& args, std::ostream& out, std::ostream& err) {
  // ParseArgs accepts a command line without a stage, so it is required here, before any file is
  // read.
  if (!args.stage) {
    return UsageError(err, "layout needs --stage S");
  }
  const LoadedDatabase loaded = LoadDatabase(args.database);
  if (int code = ReportLoadFailure(args.database, loaded, err)) return code;
  const beattrack::BeatLevelData* level = FindLevel(args, *loaded.database, err);
  if (!level) return 1;
  auto random = MakeRandom(args);
  const auto requests = beattrack::BeatTrackLayout::Build(level, args.startZ, args.finishZ, args.settings, *random);
  // The JSON form leaves out the summary line, so the output is one JSON document that another
  // program can read.
  if (args.json) {
    out << RequestsToJson(requests);
  } else {
    out << "stage " << *args.stage << ", level " << level->level << ": " << requests.size() << " requests, z "
        << ShortestFloat(args.startZ) << ".." << ShortestFloat(args.finishZ)
        << (args.seed ? ", seed " + std::to_string(*args.seed) : std::string(", unseeded")) << "\n";
    out << RequestsToTable(requests);
  }
  return 0;
}

// Uses only the stage, the database and the settings; --start, --finish, --seed and --json are
// parsed but have no effect here.
int RunEstimate(const Args& args, std::ostream& out, std::ostream& err) {
  if (!args.stage) {
    return UsageError(err, "estimate needs --stage S");
  }
  const LoadedDatabase loaded = LoadDatabase(args.database);
  if (int code = ReportLoadFailure(args.database, loaded, err)) return code;
  const beattrack::BeatLevelData* level = FindLevel(args, *loaded.database, err);
  if (!level) return 1;
  const float length = beattrack::BeatTrackLayout::EstimateRequiredTrackLength(level, args.settings);
  out << "stage " << *args.stage << ", level " << level->level << ": estimated track length " << ShortestFloat(length)
      << "\n";
  return 0;
}

}  // namespace beatlayout
