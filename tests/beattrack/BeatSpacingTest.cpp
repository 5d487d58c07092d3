// The track offset, the spacing pass and the track-length estimate, with the edge cases that
// matter (default spacing values, startZ 0, finishZ 500).

#include <gtest/gtest.h>

#include "TestLevels.h"
#include "beattrack/BeatTrack.h"

namespace beattrack {
namespace {

using test::Beat;
using test::Level;
using K = BeatSpawnKind;
using P = ObstacleBeatPrefab;

// Requests carry no obstacle unless a case names one. The obstacle matters here through its
// footprint: a side cactus or side spine takes up length ahead of its request, and P::None takes
// up none.
BeatSpawnRequest Req(K kind, float z, P primary = P::None, P secondary = P::None) {
  BeatSpawnRequest r;
  r.kind = kind;
  r.z = z;
  r.primaryObstacle = primary;
  r.secondaryObstacle = secondary;
  return r;
}

// Keeps the list order, so comparing the result with an expected vector checks the number of
// requests as well as each position.
std::vector<float> Zs(const std::vector<BeatSpawnRequest>& requests) {
  std::vector<float> z;
  for (const auto& r : requests) z.push_back(r.z);
  return z;
}

// With startZ 0 each position moves back by 4 and is then held at 2 or more. So 100 becomes 96 and
// 50 becomes 46, while 3 and 1 would reach -1 and -3 and both land on 2. Coins move here just as
// gates do, unlike in the spacing pass, and the list need not be sorted.
TEST(beatSpacing, TrackOffsetMovesEveryRequestAndHoldsTheStart) {
  std::vector<BeatSpawnRequest> r = {Req(K::GateChoice, 3), Req(K::GateChoice, 100), Req(K::CoinManager, 50),
                                     Req(K::CoinManager, 1)};
  BeatTrackLayout::ApplyTrackOffset(r, 0, BeatLayoutSettings::Default());
  EXPECT_EQ(Zs(r), (std::vector<float>{2, 96, 46, 2}));
}

// The minimum of -10 is raised to 0 before it serves as the lower limit. Used as it stands, it
// would let the two gates end at -1 and -3.
TEST(beatSpacing, NegativeStartDistanceCountsAsZero) {
  BeatLayoutSettings s;
  s.minSpawnDistanceFromStart = -10;
  std::vector<BeatSpawnRequest> r = {Req(K::GateChoice, 3), Req(K::GateChoice, 1)};
  BeatTrackLayout::ApplyTrackOffset(r, 0, s);
  EXPECT_EQ(Zs(r), (std::vector<float>{0, 0}));
}

// One run of ApplySpacing: out holds the expected z of the request at the same index of in. The
// name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
struct SpacingCase {
  const char* name;
  std::vector<BeatSpawnRequest> in;
  std::vector<float> out;
};

class beatSpacingCases : public ::testing::TestWithParam<SpacingCase> {};

// The gap between two risky requests is set by the later one: 6 before a gate, 24 before an enemy
// or obstacle. It is measured from the earlier one's end, which a side cluster puts 6.8 further
// on, so a cactus at 100 pushes an enemy from 120 to 100 + 6.8 + 24 = 130.8. A pair with clusters
// in both places still adds 6.8 once. Coins neither move nor count as the earlier neighbour.
TEST_P(beatSpacingCases, MovesRiskyRequestsApart) {
  // ApplySpacing rewrites z in place and the parameter is const, so it works on a copy.
  std::vector<BeatSpawnRequest> r = GetParam().in;
  BeatTrackLayout::ApplySpacing(r, 0, 500, BeatLayoutSettings::Default());
  const auto z = Zs(r);
  // A wrong size has to end the test here, because the loop below indexes out by the size of z.
  ASSERT_EQ(z.size(), GetParam().out.size());
  for (size_t i = 0; i < z.size(); ++i) EXPECT_FLOAT_EQ(z[i], GetParam().out[i]) << "request " << i;
}

// The last risky request also needs its own gap and footprint before the finish, and meeting that
// can push earlier ones back. In PulledBackFromTheFinish the hazard at 490 ends at 500 - 24 = 476,
// and its gate follows to 476 - 24 = 452. Nothing stops this at the start: NoLowerBound has 22
// hazards, so the first ends 21 gaps before 476, at 476 - 504 = -28.
INSTANTIATE_TEST_SUITE_P(Cases, beatSpacingCases,
    ::testing::Values(
        SpacingCase{"TwoGates", {Req(K::GateChoice, 100), Req(K::GateChoice, 103)}, {100, 106}},
        SpacingCase{"GateThenHazard", {Req(K::GateChoice, 100), Req(K::ObstacleSingle, 110)}, {100, 124}},
        SpacingCase{"HazardThenGate", {Req(K::ObstacleSingle, 100), Req(K::GateChoice, 102)}, {100, 106}},
        SpacingCase{"SideClusterThenEnemy",
                    {Req(K::ObstacleSingle, 100, P::SideCactus), Req(K::EnemyEncounter, 120)},
                    {100, 130.8f}},
        SpacingCase{"SecondaryClusterCounts",
                    {Req(K::ObstaclePair, 100, P::SideCactus, P::SideSpine), Req(K::GateChoice, 101)},
                    {100, 112.8f}},
        SpacingCase{"CoinsAreNotNeighbours",
                    {Req(K::GateChoice, 100), Req(K::CoinManager, 101), Req(K::ObstacleSingle, 102)},
                    {100, 101, 124}},
        SpacingCase{"PushesAccumulate",
                    {Req(K::EnemyEncounter, 100), Req(K::ObstacleSingle, 101), Req(K::ObstacleWithCoin, 102)},
                    {100, 124, 148}},
        SpacingCase{"PulledBackFromTheFinish", {Req(K::GateChoice, 475), Req(K::ObstacleSingle, 490)}, {452, 476}},
        SpacingCase{"GateAloneNearTheFinish", {Req(K::GateChoice, 499)}, {494}},
        SpacingCase{"SideClusterNearTheFinish", {Req(K::ObstacleSingle, 480, P::SideSpine)}, {469.2f}},
        SpacingCase{"RestAndUnknownKindsStay",
                    {Req(K::Rest, 499), Req(static_cast<K>(42), 499), Req(K::CoinManager, 499)},
                    {499, 499, 499}},
        SpacingCase{"NoLowerBound",
                    {Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0),
                     Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0),
                     Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0),
                     Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0),
                     Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0),
                     Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0),
                     Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0), Req(K::ObstacleSingle, 0),
                     Req(K::ObstacleSingle, 0)},
                    {-28, -4, 20, 44, 68, 92, 116, 140, 164, 188, 212, 236, 260, 284, 308, 332, 356, 380, 404, 428, 452,
                     476}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(beatSpacing, LongListsBeyondTheInlineBuffer) {
  std::vector<BeatSpawnRequest> r;
  // Every gate starts at 0, so each is pushed 6 past the one before and the last lands on 399 * 6
  // = 2394. The finish at 100000 is far enough away that nothing is pulled back.
  for (int i = 0; i < 400; ++i) r.push_back(Req(K::GateChoice, 0));
  BeatTrackLayout::ApplySpacing(r, 0, 100000, BeatLayoutSettings::Default());
  for (size_t i = 0; i < r.size(); ++i) EXPECT_FLOAT_EQ(r[i].z, 6.0f * static_cast<float>(i));
}

TEST(beatSpacing, KindHelpers) {
  const BeatLayoutSettings& d = BeatLayoutSettings::Default();
  for (K k : {K::GateChoice, K::EnemyEncounter, K::ObstacleSingle, K::ObstaclePair, K::ObstacleWithCoin}) {
    EXPECT_TRUE(BeatTrackLayout::IsRisky(k));
  }
  // The cast values stand for kinds the enum does not name. They are not risky, so the spacing
  // pass leaves them where they are, yet GetMinSpacing below still answers 24 for such a kind, as
  // for an enemy.
  for (K k : {K::CoinManager, K::Rest, static_cast<K>(-1), static_cast<K>(7)}) EXPECT_FALSE(BeatTrackLayout::IsRisky(k));
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetMinSpacing(K::GateChoice, d), 6);
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetMinSpacing(K::EnemyEncounter, d), 24);
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetMinSpacing(static_cast<K>(42), d), 24);
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetForwardFootprintZ(Req(K::ObstacleSingle, 0, P::SideCactus), d), 6.8f);
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetForwardFootprintZ(Req(K::ObstacleSingle, 0, P::KnifeLeft), d), 0);
  // A negative footprint counts as 0. Added as it stands, -3 would shorten the gap after a cluster
  // from 24 to 21.
  BeatLayoutSettings negative;
  negative.sideClusterFootprintZ = -3;
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetForwardFootprintZ(Req(K::ObstacleSingle, 0, P::SideSpine), negative), 0);
}

// Here kind is what the out parameter must hold after the call, also when risky is false.
struct RiskyTypeCase {
  const char* type;
  bool risky;
  BeatSpawnKind kind;
};

// Types match as whole, case-sensitive words: "notobstacle" and "Enemy" are refused. The accepted
// obstacle types, hazard_combo included, all report ObstacleSingle.
TEST(beatSpacing, TryGetRiskyKind) {
  const RiskyTypeCase cases[] = {
      {"choice_pair", true, K::GateChoice},      {"good_gate", true, K::GateChoice},
      {"enemy", true, K::EnemyEncounter},        {"obstacle", true, K::ObstacleSingle},
      {"sideobstacle", true, K::ObstacleSingle}, {"bothsideobstacle", true, K::ObstacleSingle},
      {"straightobstacle", true, K::ObstacleSingle}, {"circleobstacle", true, K::ObstacleSingle},
      {"hazard_combo", true, K::ObstacleSingle}, {"coin", false, K::Rest},
      {"reward", false, K::Rest},                {"finish", false, K::Rest},
      {"notobstacle", false, K::Rest},           {"Enemy", false, K::Rest},
      {"", false, K::Rest}};
  for (const auto& c : cases) {
    // No case expects this start value, so a lookup that returned false without writing Rest to
    // kind would fail.
    BeatSpawnKind kind = K::ObstaclePair;
    EXPECT_EQ(BeatTrackLayout::TryGetRiskyKind(c.type, kind), c.risky) << c.type;
    EXPECT_EQ(kind, c.kind) << c.type;
  }
}

// The chance acts as a switch and not as a weight: 0.01 already gives the full 6.8, not 0.068, so
// the estimate leaves room for a cluster that may appear. A plain obstacle stays at 0 even then.
TEST(beatSpacing, EstimatedFootprintAssumesClustersWheneverPossible) {
  BeatLayoutSettings s;
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetEstimatedForwardFootprintZ("sideobstacle", s), 0);  // chance 0
  s.sideClusterObstacleChance = 0.01f;
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetEstimatedForwardFootprintZ("sideobstacle", s), 6.8f);
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetEstimatedForwardFootprintZ("bothsideobstacle", s), 6.8f);
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetEstimatedForwardFootprintZ("obstacle", s), 0);
  s.sideClusterFootprintZ = -1;
  EXPECT_FLOAT_EQ(BeatTrackLayout::GetEstimatedForwardFootprintZ("sideobstacle", s), 0);
}

// The types are given in time order, and the index of each becomes its beat's time.
struct EstimateCase {
  const char* name;
  std::vector<std::string> types;
  float sideChance;
  float expected;
};

class beatEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(beatEstimate, SumsTheMinimumSpacings) {
  std::vector<BeatData> beats;
  // Listed in reverse time order to show that the estimate sorts its own copy.
  for (size_t i = 0; i < GetParam().types.size(); ++i) {
    // Inserting at the front puts the latest beat first. LastIsSide is the case that depends on
    // the sort: it expects 56.8, while in list order the obstacle would come first and give 2 +
    // 6.8 + 6 + 6 = 20.8.
    beats.insert(beats.begin(), Beat("b", static_cast<float>(i), 0, GetParam().types[i]));
  }
  BeatLayoutSettings s;
  s.sideClusterObstacleChance = GetParam().sideChance;
  const BeatLevelData level = Level(30, beats);
  EXPECT_FLOAT_EQ(BeatTrackLayout::EstimateRequiredTrackLength(&level, s), GetParam().expected);
}

// The length is the start distance of 2, then each later risky beat's own spacing plus the
// footprint of the one before, then the last one's footprint and spacing up to the finish.
// GateObstacleEnemyGate is 2 + 24 + 24 + 6 + 6 = 62, and a side obstacle in second place makes it
// 68.8. Beats that are not risky add nothing.
INSTANTIATE_TEST_SUITE_P(Cases, beatEstimate,
    ::testing::Values(EstimateCase{"GateObstacleEnemyGate", {"choice_pair", "obstacle", "enemy", "good_gate"}, 0, 62},
                      EstimateCase{"WithSideCluster", {"choice_pair", "sideobstacle", "enemy", "good_gate"}, 0.3f, 68.8f},
                      EstimateCase{"LastIsSide", {"good_gate", "bothsideobstacle"}, 0.3f, 2 + 24 + 6.8f + 24},
                      EstimateCase{"NoRiskyBeat", {"coin", "reward", "finish", "Enemy"}, 0, 2},
                      EstimateCase{"CountsBeatsAfterTheFinish", {"finish", "enemy"}, 0, 26},
                      EstimateCase{"Empty", {}, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A null level needs 0, without even the start distance, whereas an empty level needs 2. A start
// distance of -5 counts as 0, which leaves the single gate's gap of 6 to the finish.
TEST(beatSpacing, EstimateOfNothing) {
  EXPECT_FLOAT_EQ(BeatTrackLayout::EstimateRequiredTrackLength(nullptr, BeatLayoutSettings::Default()), 0);
  BeatLayoutSettings s;
  s.minSpawnDistanceFromStart = -5;
  const BeatLevelData level = Level(10, {Beat("g", 1, 0, "good_gate")});
  EXPECT_FLOAT_EQ(BeatTrackLayout::EstimateRequiredTrackLength(&level, s), 6);
}

}  // namespace
}  // namespace beattrack
