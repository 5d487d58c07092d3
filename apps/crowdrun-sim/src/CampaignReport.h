#pragma once
// The report of a campaign: one JSON object (--json) or a table for people.

#include <string>
#include <vector>

#include "CampaignSession.h"
#include "SimArgs.h"

namespace sim {

/// {"seed", "bot", "campaign", "watch_ads", "runs": [...], "final_stage", "coins", "team_size_level",
/// "income_level", "characters_unlocked", "ads_watched"}; reproducible from the arguments.
std::string CampaignJson(const SimOptions& options, const std::vector<CampaignRun>& runs, const CampaignTotals& totals);
/// One line per run, then the totals.
std::string CampaignTable(const SimOptions& options, const std::vector<CampaignRun>& runs, const CampaignTotals& totals);

}  // namespace sim
