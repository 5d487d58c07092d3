#pragma once
// `beatlayout layout` and `beatlayout estimate`, and the JSON/table forms of spawn requests.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Args.h"
#include "beattrack/BeatRandom.h"
#include "beattrack/BeatSpawnRequest.h"

namespace beatlayout {

/// DeterministicBeatRandom(seed) with --seed; otherwise an EngineBeatRandom over a generator
/// seeded from the machine (the tool has no engine: this is where the injection happens).
std::unique_ptr<beattrack::IBeatRandom> MakeRandom(const Args& args);

/// One JSON array of objects with exactly the BeatSpawnRequest field names, enum values as names.
std::string RequestsToJson(const std::vector<beattrack::BeatSpawnRequest>& requests);
/// An aligned text table with one row per request.
std::string RequestsToTable(const std::vector<beattrack::BeatSpawnRequest>& requests);

int RunLayout(const Args& args, std::ostream& out, std::ostream& err);
int RunEstimate(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace beatlayout
