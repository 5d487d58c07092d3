#pragma once
// How the campaign's bot spends its coins on the start screen, written down so a campaign's
// curve can be read against it:
//
//   1. Before every run, buy upgrades with coins, one at a time, while the coins reach a price:
//      always the cheaper of the two rows (team size or income); a tie goes to team size, since
//      more runners carry a run further. A row at "MAX" is out of the choice.
//   2. Runner characters are never bought with coins: they only change the runners' picture, and
//      every coin goes to the upgrades.
//   3. Only with --watch-ads does the bot watch rewarded ads: the bonus crowd (+50) whenever it is
//      offered, the premium card whenever it is offered, a full character bar is claimed, and when
//      rule 1 leaves nothing affordable, one ad per run buys the cheaper row. Without the flag it
//      declines every offer and every full bar (the runner is then settled, not unlocked).
//   4. The store-review prompt (the first attempts at stages 3 and 7) is always answered "no".

#include <cstdint>
#include <optional>

namespace sim {

enum class UpgradeKind { TeamSize, Income };

/// "team_size" or "income".
const char* UpgradeName(UpgradeKind kind);

/// The row rule 1 buys next with `coins`, or none when neither price is within the coins. A price
/// below 0 is a row at "MAX".
std::optional<UpgradeKind> NextPurchase(int32_t coins, int32_t teamSizePrice, int32_t incomePrice);
/// The cheaper row whatever the coins (rule 3's ad purchase), or none when both are at "MAX".
std::optional<UpgradeKind> CheaperRow(int32_t teamSizePrice, int32_t incomePrice);

}  // namespace sim
