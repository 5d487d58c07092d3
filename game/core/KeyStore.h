#pragma once
// Every fixed save key. The texts are what save files already hold: "tesmSize" stays misspelt.

namespace game {

struct KeyStore {
  static constexpr const char* TeamSizeKey = "tesmSize";
  static constexpr const char* IncomeUpgradeKey = "incomeUpgrade";
  static constexpr const char* SelectedChibiKey = "selectedChibi";
  static constexpr const char* CoinKey = "coin";
  static constexpr const char* StageKey = "stage";
  static constexpr const char* FillAmountKey = "fillAmount";
  static constexpr const char* ChibiOpenKey = "chibiOpen";
};

}  // namespace game
