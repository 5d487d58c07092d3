/*
 * Turns the results of a campaign into text, as one line of JSON for programs or a fixed-width
 * table for people. Both builders only read their arguments and return a string that ends in a
 * newline, so the same input gives the same text. The JSON keeps its keys in the order they are
 * assigned here. The table is the shorter view: pools, memory, allocations and the ads of a single
 * run appear only in the JSON.
 */
#include "CampaignReport.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace sim {

namespace {

// The bar's progress to a tenth of a percent, as the panel shows it.
double Progress(float fill) { return std::round(static_cast<double>(fill) * 1000.0) / 1000.0; }

// Comma-separated items, or "-" for an empty list so that the table's last column still shows
// something. {"team_size", "income+ad"} gives "team_size,income+ad".
std::string Joined(const std::vector<std::string>& items) {
  if (items.empty()) return "-";
  std::string out;
  for (const std::string& s : items) {
    if (!out.empty()) out += ',';
    out += s;
  }
  return out;
}

}  // namespace

// The assignments below fix the key order, so moving one changes the output. dump() without an
// indent keeps the whole report on one line.
std::string CampaignJson(const SimOptions& options, const std::vector<CampaignRun>& runs, const CampaignTotals& totals) {
  nlohmann::ordered_json report;
  report["seed"] = options.seed;
  report["bot"] = BotName(options.bot);
  report["campaign"] = options.campaign;
  report["watch_ads"] = options.watchAds;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CampaignRun& r : runs) {
    nlohmann::ordered_json run;
    run["run"] = r.run;
    run["stage_before"] = r.stageBefore;
    run["stage_after"] = r.stageAfter;
    run["result"] = RunResultName(r.result);
    run["coins_before"] = r.coinsBefore;
    run["coins_spent"] = r.coinsSpent;
    run["coins_banked"] = r.coinsBanked;
    run["coins_after"] = r.coinsAfter;
    run["upgrades"] = r.upgrades;
    run["team_size"] = r.teamSize;
    run["income_level"] = r.incomeLevel;
    run["units_at_finish"] = r.unitsAtFinish;
    run["walls"] = r.walls;
    run["card_grades"] = r.cardGrades;
    run["character_progress"] = Progress(r.characterProgress);
    // The key is present only in a run where a full bar was settled; a reader has to test for it
    // first.
    if (!r.characterSettled.empty())
      run["character_settled"] = {{"name", r.characterSettled}, {"claimed", r.characterClaimed}};
    run["ads_watched"] = r.adsWatched;
    run["ad_rewards"] = r.adRewards;
    run["road_coins"] = r.roadCoins;
    run["allocs_per_frame_max"] = r.allocsPerFrameMax;
    run["allocs_end_of_run_max"] = r.allocsEndOfRunMax;
    if (options.rss) run["rss_kb"] = r.rssKb;  // differs from one process to the next
    run["live_objects"] = r.liveObjects;
    // Each inner pair starts with a string, which is what makes the library build an object here
    // and not an array of arrays.
    run["unit_pool"] = {{"idle", r.unitPoolIdle}, {"active", r.unitPoolActive}, {"created", r.unitPoolCreated}};
    run["track_pool"] = {{"idle", r.trackPoolIdle}, {"active", r.trackPoolActive}, {"created", r.trackPoolCreated}};
    list.push_back(std::move(run));
  }
  report["runs"] = std::move(list);
  report["final_stage"] = totals.finalStage;
  report["coins"] = totals.coins;
  report["team_size_level"] = totals.teamSizeLevel;
  report["income_level"] = totals.incomeLevel;
  report["characters_unlocked"] = totals.charactersUnlocked;
  report["ads_watched"] = totals.adsWatched;
  report["ad_rewards"] = totals.adRewards;
  return report.dump() + "\n";
}

std::string CampaignTable(const SimOptions& options, const std::vector<CampaignRun>& runs, const CampaignTotals& totals) {
  char head[160];
  std::snprintf(head, sizeof head, "campaign of %d runs, bot %s, seed %llu, %s\n", options.campaign, BotName(options.bot),
                static_cast<unsigned long long>(options.seed), options.watchAds ? "watching ads" : "no ads");
  std::string out = head;
  // The titles are spaced by hand to the widths in the row format below; change the two together.
  out += "  run  stage  result    finish  walls  grades  coins  spent  banked  team  income  bar     upgrades\n";
  char line[512];
  for (const CampaignRun& r : runs) {
    char stages[32];
    // "3>4" when the stage moved on, plain "3" when the next run plays the same one again.
    if (r.stageAfter != r.stageBefore) {
      std::snprintf(stages, sizeof stages, "%d>%d", r.stageBefore, r.stageAfter);
    } else {
      std::snprintf(stages, sizeof stages, "%d", r.stageBefore);
    }
    // The bar is stored as 0..1, so 0.25 prints as 25.0%. The upgrades come last because their
    // length is open. snprintf stops at the buffer's end, while the settled runner and the newline
    // are appended outside it.
    std::snprintf(line, sizeof line, "%5d  %-5s  %-8s  %6d  %5d  %6d  %5d  %5d  %6d  %4d  %6d  %5.1f%%  %s", r.run, stages,
                  RunResultName(r.result), r.unitsAtFinish, r.walls, r.cardGrades, r.coinsBefore, r.coinsSpent,
                  r.coinsBanked, r.teamSize, r.incomeLevel, r.characterProgress * 100.0f, Joined(r.upgrades).c_str());
    out += line;
    if (!r.characterSettled.empty()) {
      out += "  [";
      out += r.characterSettled;
      out += r.characterClaimed ? " claimed]" : " declined]";
    }
    out += '\n';
  }
  std::snprintf(line, sizeof line, "final stage %d, coins %d, team size %d, income level %d, characters unlocked %d, ads watched %d, rewards paid %d\n",
                totals.finalStage, totals.coins, totals.teamSizeLevel, totals.incomeLevel, totals.charactersUnlocked,
                totals.adsWatched, totals.adRewards);
  out += line;
  return out;
}

}  // namespace sim
