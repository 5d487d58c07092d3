/*
 * Checks the rule that picks the next upgrade to buy from the coins and two prices, where -1 marks
 * a row with nothing left to buy, and the parsing of the campaign flags. Both are called directly,
 * without starting a game.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CampaignRules.h"
#include "SimArgs.h"

using sim::NextPurchase;
using sim::UpgradeKind;

TEST(CampaignRules, TheCheaperAffordableRowIsBoughtATieGoesToTeamSizeAndMaxRowsAreOut) {
  struct Case {
    int coins, team, income;
    std::optional<UpgradeKind> buy;
  };
  // A price equal to the coins is affordable, as 10 coins for a price of 10 show. With a row at -1
  // the other is judged alone, so -1 never passes for the lowest price.
  const Case cases[] = {
      {10, 3, 2, UpgradeKind::Income},     // both affordable: the cheaper
      {10, 10, 40, UpgradeKind::TeamSize},
      {40, 40, 40, UpgradeKind::TeamSize},  // a tie
      {1, 3, 2, std::nullopt},              // neither
      {5, 10, 6, std::nullopt},             // the cheaper is out of reach, so the dearer is too
      {30000, -1, 20780, UpgradeKind::Income},
      {30000, 20780, -1, UpgradeKind::TeamSize},
      {30000, -1, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coins << " coins, prices " << c.team << " and " << c.income);
    EXPECT_EQ(NextPurchase(c.coins, c.team, c.income), c.buy);
  }
  EXPECT_EQ(sim::CheaperRow(10, 6), UpgradeKind::Income) << "whatever the coins";
  EXPECT_EQ(sim::CheaperRow(-1, -1), std::nullopt);
}

TEST(CampaignRules, TheCampaignFlagsAreParsed) {
  const char* args[] = {"--campaign", "12", "--watch-ads"};
  sim::SimOptions options;
  std::string error;
  ASSERT_TRUE(sim::ParseSimArgs(args, options, error)) << error;
  EXPECT_EQ(options.campaign, 12);
  EXPECT_TRUE(options.watchAds);
  // The count must be a whole number of at least 1.
  for (const char* bad : {"0", "-3", "x"}) {
    const char* badArgs[] = {"--campaign", bad};
    sim::SimOptions o;
    EXPECT_FALSE(sim::ParseSimArgs(badArgs, o, error)) << bad;
  }
}
