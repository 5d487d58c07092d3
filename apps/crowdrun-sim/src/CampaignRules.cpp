/*
 * Chooses an upgrade from two prices, a negative price taking its row out of the choice.
 * NextPurchase takes its row from CheaperRow and adds only the coin test, so both agree on which
 * row is cheaper.
 */
#include "CampaignRules.h"

namespace sim {

const char* UpgradeName(UpgradeKind kind) { return kind == UpgradeKind::TeamSize ? "team_size" : "income"; }

std::optional<UpgradeKind> CheaperRow(int32_t teamSizePrice, int32_t incomePrice) {
  if (teamSizePrice < 0 && incomePrice < 0) return std::nullopt;
  if (teamSizePrice < 0) return UpgradeKind::Income;
  if (incomePrice < 0) return UpgradeKind::TeamSize;
  // The strict comparison sends a tie, say 50 and 50, to team size.
  return incomePrice < teamSizePrice ? UpgradeKind::Income : UpgradeKind::TeamSize;
}

std::optional<UpgradeKind> NextPurchase(int32_t coins, int32_t teamSizePrice, int32_t incomePrice) {
  const std::optional<UpgradeKind> cheaper = CheaperRow(teamSizePrice, incomePrice);
  if (!cheaper) return std::nullopt;
  const int32_t price = *cheaper == UpgradeKind::TeamSize ? teamSizePrice : incomePrice;
  // If the cheaper row is out of reach, so is the other. Coins equal to the price are enough.
  if (coins < price) return std::nullopt;
  return cheaper;
}

}  // namespace sim
