#pragma once
// The simulator's output: one JSON object (--json) or a table for people.

#include <string>
#include <vector>

#include "SimArgs.h"
#include "SimRun.h"

namespace sim {

/// {"seed": S, "bot": "...", "runs": [...]}; every field but the frame times is reproducible.
std::string JsonReport(const SimOptions& options, const std::vector<RunRecord>& runs);
/// One line per run.
std::string TableReport(const SimOptions& options, const std::vector<RunRecord>& runs);
/// The state hash as 16 hex digits.
std::string HashText(uint64_t hash);

}  // namespace sim
