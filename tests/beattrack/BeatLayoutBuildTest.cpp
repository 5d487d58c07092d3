// The layout builder, rule by rule, with the edge cases that matter.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>

#include "TestLevels.h"
#include "beattrack/BeatTrack.h"

namespace beattrack {
namespace {

using test::Beat;
using test::Level;
using test::ScriptedRandom;
using L = BeatLane;
using K = BeatSpawnKind;
using P = ObstacleBeatPrefab;

// No offset, no start distance, no spacing: requests stay where ToTrackZ puts them.
BeatLayoutSettings Plain() {
  // Fields not set here keep the struct's own defaults, among them the coin merge windows. The
  // coin tests below that use these settings therefore rely on the default windows being wide
  // enough for gaps of up to 0.4 seconds or 2 units of beat z.
  BeatLayoutSettings s;
  s.spawnZOffset = 0;
  s.minSpawnDistanceFromStart = 0;
  s.riskyMinZSpacing = 0;
  s.closeGateMinZSpacing = 0;
  return s;
}

// The track runs from 0 to 500, so with a level of 100 seconds each second is worth 5 units of z:
// a beat at 20 seconds lands at 100. The random source is passed by reference so that a test can
// look at its recorded calls after the build.
std::vector<BeatSpawnRequest> BuildWith(const BeatLevelData& level, IBeatRandom& random,
                                        const BeatLayoutSettings& s = Plain()) {
  return BeatTrackLayout::Build(level, 0, 500, s, random);
}

// ---- Alternation of "obstacle" beats ----------------------------------------------------------

struct RunCase {
  const char* name;
  std::vector<std::string> types;  // one beat per second
  // Lanes are listed for the "obstacle" beats alone; the beat between them appears only through
  // its effect on the next lane.
  std::vector<BeatLane> lanes;     // lanes of the obstacle requests, in order
};

class beatObstacleRun : public ::testing::TestWithParam<RunCase> {};

// The unscripted source answers 0, which as a side means Left, so a Right in the result can only
// come from the builder's own alternation and not from the draw.
TEST_P(beatObstacleRun, AlternatesAndResets) {
  std::vector<BeatData> beats;
  for (size_t i = 0; i < GetParam().types.size(); ++i) {
    // Beats stand 10 seconds and 100 units of z apart, far enough that the coin in CoinResets
    // stays on its own instead of joining an obstacle.
    beats.push_back(Beat(test::Id("b", i), 10.0f * (i + 1), 100.0f * (i + 1), GetParam().types[i]));
  }
  ScriptedRandom random;
  std::vector<BeatLane> lanes;
  // Cactus and Spine are the two prefabs an "obstacle" beat can give, so this test keeps those
  // requests and drops the enemy, gate, coin and saw requests in between.
  for (const auto& r : BuildWith(Level(100, beats), random)) {
    if (r.primaryObstacle == P::Cactus || r.primaryObstacle == P::Spine) lanes.push_back(r.lane);
  }
  EXPECT_EQ(lanes, GetParam().lanes);
}

// A beat that resets puts the count back to 0, so the next obstacle is Left again. A beat that
// doesn't leaves the count at 1, so the next one is Right. "Enemy" belongs to the second group
// because types are matched by exact case, which makes it an unknown type.
INSTANTIATE_TEST_SUITE_P(Cases, beatObstacleRun,
    ::testing::Values(RunCase{"ThreeInARow", {"obstacle", "obstacle", "obstacle"}, {L::Left, L::Right, L::Left}},
                      RunCase{"EnemyResets", {"obstacle", "enemy", "obstacle"}, {L::Left, L::Left}},
                      RunCase{"GateResets", {"obstacle", "good_gate", "obstacle"}, {L::Left, L::Left}},
                      RunCase{"OtherObstacleResets", {"obstacle", "circleobstacle", "obstacle"}, {L::Left, L::Left}},
                      RunCase{"CoinResets", {"obstacle", "coin", "obstacle"}, {L::Left, L::Left}},
                      RunCase{"RewardResets", {"obstacle", "reward", "obstacle"}, {L::Left, L::Left}},
                      RunCase{"FinishDoesNot", {"obstacle", "finish", "obstacle"}, {L::Left, L::Right}},
                      RunCase{"NotObstacleDoesNot", {"obstacle", "notobstacle", "obstacle"}, {L::Left, L::Right}},
                      RunCase{"UnknownDoesNot", {"obstacle", "sparkle", "obstacle"}, {L::Left, L::Right}},
                      RunCase{"WrongCaseDoesNot", {"obstacle", "Enemy", "obstacle"}, {L::Left, L::Right}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Coins joining obstacles --------------------------------------------------------------------

TEST(beatLayoutBuild, CoinShortlyAfterAnObstacleJoinsIt) {
  ScriptedRandom random;  // side Left, Cactus
  // The beats are 120 units of z apart, so the 0.3 second gap alone makes them join. The request
  // keeps the id of the obstacle, and the coin gets no request of its own.
  const auto r = BuildWith(Level(100, {Beat("o", 10.0f, 80, "obstacle"), Beat("c", 10.3f, 200, "coin")}), random);
  // ASSERT rather than EXPECT: the lines below index into the result, which would be out of range
  // if the build returned nothing.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, K::ObstacleWithCoin);
  EXPECT_EQ(r[0].sourceBeatId, "o");
  EXPECT_EQ(r[0].lane, L::Left);
  EXPECT_EQ(r[0].coinLane, L::Right);  // the side opposite the obstacle
  EXPECT_FALSE(r[0].coinUsesJumpArc);
  EXPECT_EQ(random.calls.size(), 2u);  // side and cactus/spine; the coin lane needs no draw
}

TEST(beatLayoutBuild, CoinShortlyBeforeAnObstacleWaitsForIt) {
  ScriptedRandom random;
  // In time order the coin is met first. It finds the obstacle 0.4 seconds ahead, places nothing
  // and stays available, so that the obstacle can pick it up when its own turn comes.
  const auto r = BuildWith(Level(100, {Beat("c", 10.0f, 0, "coin"), Beat("o", 10.4f, 100, "obstacle")}), random);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, K::ObstacleWithCoin);
  EXPECT_EQ(r[0].sourceBeatId, "o");
}

TEST(beatLayoutBuild, TwoWaitingCoinsOnlyTheEarlierIsPlaced) {
  ScriptedRandom random;
  // Both coins see the obstacle within reach and wait. It has room for just one, and the builder
  // doesn't return to a beat it has passed, so the other coin leaves no request behind.
  const auto r = BuildWith(
      Level(100, {Beat("c1", 9.8f, 0, "coin"), Beat("c2", 9.9f, 10, "coin"), Beat("o", 10.2f, 20, "obstacle")}), random);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, K::ObstacleWithCoin);
  EXPECT_EQ(r[0].sourceBeatId, "o");
}

TEST(beatLayoutBuild, NearByBeatZAloneIsEnough) {
  ScriptedRandom random;
  // The times are 45 seconds apart but the beat z values differ by only 2. Closeness in either
  // measure is enough; the two aren't combined.
  const auto r = BuildWith(Level(100, {Beat("c", 5.0f, 40, "coin"), Beat("o", 50.0f, 42, "obstacle")}), random);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, K::ObstacleWithCoin);
}

TEST(beatLayoutBuild, NearnessBoundsAreInclusive) {
  BeatLayoutSettings s = Plain();
  s.coinMergeSeconds = 0.5f;
  s.coinMergeSourceZ = 4;
  ScriptedRandom r1, r2;
  // The gap is exactly 0.5 seconds, which floats hold without rounding, so this tests the limit
  // itself. The next line does the same for z with a gap of exactly 4, and the last one, at 4.5
  // units and 20 seconds, misses both limits and gives two requests.
  EXPECT_EQ(BuildWith(Level(100, {Beat("o", 10.0f, 0, "obstacle"), Beat("c", 10.5f, 100, "coin")}), r1, s).size(), 1u);
  EXPECT_EQ(BuildWith(Level(100, {Beat("o", 10.0f, 0, "obstacle"), Beat("c", 30.0f, 4, "coin")}), r2, s).size(), 1u);
  ScriptedRandom r3;
  EXPECT_EQ(BuildWith(Level(100, {Beat("o", 10.0f, 0, "obstacle"), Beat("c", 30.0f, 4.5f, "coin")}), r3, s).size(), 2u);
}

TEST(beatLayoutBuild, RewardsNeverJoinObstacles) {
  ScriptedRandom random;
  // At 0.1 seconds and 1 unit away a coin would have joined. The reward keeps its own request, of
  // the same kind that a lone coin gets.
  const auto r = BuildWith(Level(100, {Beat("o", 10.0f, 80, "obstacle"), Beat("r", 10.1f, 81, "reward")}), random);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, K::ObstacleSingle);
  EXPECT_EQ(r[1].kind, K::CoinManager);
}

TEST(beatLayoutBuild, CoinRequestIsCentredAndZeroed) {
  ScriptedRandom random;
  const auto r = BuildWith(Level(100, {Beat("c", 20.0f, 7, "coin")}), random);
  ASSERT_EQ(r.size(), 1u);
  // Fields left alone here hold the defaults of a new request. Comparing the whole struct also
  // catches a builder that fills in a lane, an obstacle or a count that a coin shouldn't have.
  BeatSpawnRequest expected;
  expected.sourceBeatId = "c";
  expected.kind = K::CoinManager;
  expected.time = 20;
  expected.sourceZ = 7;
  expected.z = 100;
  EXPECT_EQ(r[0], expected);
  EXPECT_TRUE(random.calls.empty());
}

// ---- Rewards and the finish -------------------------------------------------------------------

TEST(beatLayoutBuild, RewardsAtOrAfterTheLatestFinishAreDropped) {
  ScriptedRandom random;
  // Only the last finish, at 40, counts: r1 at 30 survives although it follows the first one. The
  // limit is inclusive, so r2 at exactly 40 is dropped along with r3.
  const auto r = BuildWith(Level(100, {Beat("f1", 20, 0, "finish"), Beat("r1", 30, 0, "reward"), Beat("f2", 40, 0, "finish"),
                                       Beat("r2", 40, 0, "reward"), Beat("r3", 50, 0, "reward")}),
                           random);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].sourceBeatId, "r1");
}

TEST(beatLayoutBuild, WithoutAFinishEveryRewardIsPlaced) {
  ScriptedRandom random;
  const auto r = BuildWith(Level(100, {Beat("r1", 30, 0, "reward"), Beat("r2", 99, 0, "reward")}), random);
  EXPECT_EQ(r.size(), 2u);
  // -1 is the answer when there is no finish, and must not be read as a time that rewards come
  // after.
  EXPECT_FLOAT_EQ(BeatTrackLayout::FindLastFinishTime({}), -1.0f);
}

// ---- Enemies and gates --------------------------------------------------------------------------

TEST(beatLayoutBuild, FirstEnemyGroupHas20AndLaterOnes40) {
  ScriptedRandom random;
  // The gate between the first two groups neither uses up the small first group nor brings it
  // back: the count runs over enemy beats for the whole level.
  const auto r = BuildWith(Level(100, {Beat("e1", 10, 0, "enemy"), Beat("g", 15, 0, "choice_pair"), Beat("e2", 20, 0, "enemy"),
                                       Beat("e3", 30, 0, "enemy")}),
                           random);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].enemyCount, 20);
  EXPECT_EQ(r[1].kind, K::GateChoice);
  EXPECT_EQ(r[1].enemyCount, 0);
  EXPECT_EQ(r[2].enemyCount, 40);
  EXPECT_EQ(r[3].enemyCount, 40);
  EXPECT_TRUE(random.calls.empty());
}

TEST(beatLayoutBuild, BothGateTypesMakeGateChoices) {
  ScriptedRandom random;
  const auto r = BuildWith(Level(100, {Beat("a", 10, 3, "choice_pair"), Beat("b", 20, 4, "good_gate")}), random);
  ASSERT_EQ(r.size(), 2u);
  // Whole-struct comparison again: a gate takes the same centred, empty request as a coin and
  // differs only in its kind. Its z is 10 / 100 * 500 = 50.
  BeatSpawnRequest expected;
  expected.sourceBeatId = "a";
  expected.kind = K::GateChoice;
  expected.time = 10;
  expected.sourceZ = 3;
  expected.z = 50;
  EXPECT_EQ(r[0], expected);
  EXPECT_EQ(r[1].kind, K::GateChoice);
}

// ---- Hazard choices and the order of draws -----------------------------------------------------

struct HazardCase {
  const char* name;
  const char* type;
  float sideChance;
  float jumpChance;
  std::vector<int32_t> draws;  // values answered in order
  BeatSpawnKind kind;
  BeatLane lane;
  ObstacleBeatPrefab primary, secondary;
  // The bounds of each expected draw, lower inclusive and upper exclusive, in the order the
  // builder must ask for them.
  std::vector<std::pair<int32_t, int32_t>> calls;
};

class beatHazardChoice : public ::testing::TestWithParam<HazardCase> {};

// Results and calls are both checked, because a builder that drew in another order could still
// give the right prefab here while changing every seeded layout.
TEST_P(beatHazardChoice, DrawsInTheDocumentedOrder) {
  const HazardCase& c = GetParam();
  BeatLayoutSettings s = Plain();
  s.sideClusterObstacleChance = c.sideChance;
  s.jumpPadFullChance = c.jumpChance;
  ScriptedRandom random(c.draws);
  const auto r = BuildWith(Level(100, {Beat("h", 10, 0, c.type)}), random, s);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, c.kind);
  EXPECT_EQ(r[0].lane, c.lane);
  EXPECT_EQ(r[0].primaryObstacle, c.primary);
  EXPECT_EQ(r[0].secondaryObstacle, c.secondary);
  EXPECT_EQ(r[0].coinLane, L::Center);
  EXPECT_EQ(r[0].enemyCount, 0);
  EXPECT_EQ(random.calls, c.calls);
}

// The first pair serves each two-way choice, so it stands for the side as well as for cactus or
// spine and knife or hammer. The second is compared with ChanceThreshold, and the chance succeeds
// when the draw is below it.
const std::pair<int32_t, int32_t> kSide{0, 2}, kChance{0, 10000};

// The side is drawn first for every hazard, even where the lane is then fixed. ObstacleCactus
// draws 1, which means Right, but a run starts Left. With a chance of 0.5 the threshold is 5000:
// SideCluster draws 4999 and gets a cluster, while 5000 misses and falls back to knife or hammer.
// PairClusters needs a fourth draw because each side picks its own plant: 1 gives SideSpine, then
// 0 gives SideCactus. The saws ignore both chances.
INSTANTIATE_TEST_SUITE_P(Cases, beatHazardChoice,
    ::testing::Values(
        HazardCase{"ObstacleCactus", "obstacle", 0, 0.5f, {1, 0}, K::ObstacleSingle, L::Left, P::Cactus, P::None, {kSide, kSide}},
        HazardCase{"ObstacleSpine", "obstacle", 0, 0.5f, {0, 1}, K::ObstacleSingle, L::Left, P::Spine, P::None, {kSide, kSide}},
        HazardCase{"SideKnifeLeft", "sideobstacle", 0, 0.5f, {0, 0, 0}, K::ObstacleSingle, L::Left, P::KnifeLeft, P::None,
                   {kSide, kChance, kSide}},
        HazardCase{"SideHammerRight", "sideobstacle", 0, 0.5f, {1, 0, 1}, K::ObstacleSingle, L::Right, P::HammerRight,
                   P::None, {kSide, kChance, kSide}},
        HazardCase{"SideKnifeRight", "sideobstacle", 0, 0.5f, {1, 0, 0}, K::ObstacleSingle, L::Right, P::KnifeRight, P::None,
                   {kSide, kChance, kSide}},
        HazardCase{"SideCluster", "sideobstacle", 0.5f, 0.5f, {0, 4999, 1}, K::ObstacleSingle, L::Left, P::SideSpine, P::None,
                   {kSide, kChance, kSide}},
        HazardCase{"SideClusterMissedAtThreshold", "sideobstacle", 0.5f, 0.5f, {0, 5000, 1}, K::ObstacleSingle, L::Left,
                   P::HammerLeft, P::None, {kSide, kChance, kSide}},
        HazardCase{"StraightSaw", "straightobstacle", 1, 1, {1}, K::ObstacleSingle, L::Center, P::SawBladeHorizontal,
                   P::None, {kSide}},
        HazardCase{"CircleSaw", "circleobstacle", 1, 1, {0}, K::ObstacleSingle, L::Center, P::SawBladeAround, P::None, {kSide}},
        HazardCase{"PairKnives", "bothsideobstacle", 0, 0.5f, {0, 0, 0}, K::ObstaclePair, L::Center, P::KnifeLeft,
                   P::KnifeRight, {kSide, kChance, kSide}},
        HazardCase{"PairHammers", "bothsideobstacle", 0, 0.5f, {0, 0, 1}, K::ObstaclePair, L::Center, P::HammerLeft,
                   P::HammerRight, {kSide, kChance, kSide}},
        HazardCase{"PairClusters", "bothsideobstacle", 1, 0.5f, {0, 9999, 1, 0}, K::ObstaclePair, L::Center, P::SideSpine,
                   P::SideCactus, {kSide, kChance, kSide, kSide}},
        HazardCase{"JumpPadHalf", "hazard_combo", 0, 0, {0, 0}, K::ObstacleSingle, L::Center, P::CactusWithJumpPad, P::None,
                   {kSide, kChance}},
        HazardCase{"JumpPadFull", "hazard_combo", 0, 1, {0, 9999}, K::ObstacleSingle, L::Center, P::CactusWithJumpPadFull,
                   P::None, {kSide, kChance}},
        HazardCase{"JumpPadHalfChance", "hazard_combo", 0, 0.5f, {0, 5000}, K::ObstacleSingle, L::Center,
                   P::CactusWithJumpPad, P::None, {kSide, kChance}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(beatLayoutBuild, JumpPadChanceZeroStillDrawsOncePerCombo) {
  BeatLayoutSettings s = Plain();
  s.jumpPadFullChance = 0;
  ScriptedRandom random({}, 0);  // r = 0 would pass any threshold above 0
  // Three combos take two draws each, side and chance, which gives the 6 below. Drawing even when
  // the answer is certain means that changing this chance doesn't shift the draws of later beats.
  const auto r = BuildWith(Level(100, {Beat("a", 10, 0, "hazard_combo"), Beat("b", 20, 100, "hazard_combo"),
                                       Beat("c", 30, 200, "hazard_combo")}),
                           random, s);
  for (const auto& q : r) EXPECT_EQ(q.primaryObstacle, P::CactusWithJumpPad);
  EXPECT_EQ(random.calls.size(), 6u);
  s.jumpPadFullChance = 1;
  // 9999 is the highest possible chance draw and still below the threshold of 10000, so a chance
  // of 1 can't miss.
  ScriptedRandom high({}, 9999);
  for (const auto& q : BuildWith(Level(100, {Beat("a", 10, 0, "hazard_combo"), Beat("b", 20, 100, "hazard_combo")}), high, s)) {
    EXPECT_EQ(q.primaryObstacle, P::CactusWithJumpPadFull);
  }
}

// Coin lanes: the draw for a random side comes last, after the hazard's own draws.
struct CoinLaneCase {
  const char* name;
  const char* type;
  std::vector<int32_t> draws;
  BeatLane coinLane;
  bool jumpArc;
  // The hazard's own draws, plus one more only where the coin's side has to be chosen at random.
  size_t drawCount;
};

class beatCoinLane : public ::testing::TestWithParam<CoinLaneCase> {};

TEST_P(beatCoinLane, FollowsTheHazard) {
  const CoinLaneCase& c = GetParam();
  ScriptedRandom random(c.draws);
  // The coin is 50 units of z away, so it joins through the 0.2 second gap alone.
  const auto r = BuildWith(Level(100, {Beat("h", 10, 0, c.type), Beat("c", 10.2f, 50, "coin")}), random);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, K::ObstacleWithCoin);
  EXPECT_EQ(r[0].coinLane, c.coinLane);
  EXPECT_EQ(r[0].coinUsesJumpArc, c.jumpArc);
  EXPECT_EQ(random.calls.size(), c.drawCount);
}

// The saws show which draw decides. CircleSaw draws 1 for the unused hazard side and then 0, and
// the coin goes Left. StraightSaw draws 0 and then 1, and it goes Right. A pair blocks both sides,
// so its coin takes the centre without a draw, as does the one above a jump pad. The chance draw
// of 9999 keeps the pair on knives, with three draws rather than four.
INSTANTIATE_TEST_SUITE_P(Cases, beatCoinLane,
    ::testing::Values(CoinLaneCase{"Obstacle", "obstacle", {0, 0}, L::Right, false, 2},
                      CoinLaneCase{"SideLeft", "sideobstacle", {0, 9999, 0}, L::Right, false, 3},
                      CoinLaneCase{"SideRight", "sideobstacle", {1, 9999, 0}, L::Left, false, 3},
                      CoinLaneCase{"StraightSawDrawsASide", "straightobstacle", {0, 1}, L::Right, false, 2},
                      CoinLaneCase{"CircleSawDrawsASide", "circleobstacle", {1, 0}, L::Left, false, 2},
                      CoinLaneCase{"PairCentre", "bothsideobstacle", {0, 9999, 0}, L::Center, false, 3},
                      CoinLaneCase{"JumpPadArc", "hazard_combo", {0, 0}, L::Center, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(beatLayoutBuild, LaneHelpers) {
  // The two side lanes have a fixed opposite and leave the script untouched. Center then takes the
  // 0 and becomes Left, and RandomSide takes the 1 and becomes Right.
  ScriptedRandom random({0, 1});
  EXPECT_EQ(BeatTrackLayout::OppositeLane(L::Left, random), L::Right);
  EXPECT_EQ(BeatTrackLayout::OppositeLane(L::Right, random), L::Left);
  EXPECT_TRUE(random.calls.empty());
  EXPECT_EQ(BeatTrackLayout::OppositeLane(L::Center, random), L::Left);
  EXPECT_EQ(BeatTrackLayout::RandomSide(random), L::Right);
  BeatSpawnRequest pad;
  pad.primaryObstacle = P::CactusWithJumpPadFull;
  // Left would normally send the coin Right. The jump pad has to be tested before the lane for the
  // answer to be Center.
  pad.lane = L::Left;
  EXPECT_EQ(BeatTrackLayout::GetCoinLaneForObstacle(pad, random), L::Center);
  EXPECT_TRUE(BeatTrackLayout::UsesJumpPad(P::CactusWithJumpPad));
  EXPECT_FALSE(BeatTrackLayout::UsesJumpPad(P::Cactus));
  EXPECT_TRUE(BeatTrackLayout::IsSideCluster(P::SideSpine));
  EXPECT_FALSE(BeatTrackLayout::IsSideCluster(P::KnifeLeft));
}

TEST(beatLayoutBuild, ChanceThreshold) {
  EXPECT_EQ(BeatTrackLayout::ChanceThreshold(0), 0);
  EXPECT_EQ(BeatTrackLayout::ChanceThreshold(1), 10000);
  EXPECT_EQ(BeatTrackLayout::ChanceThreshold(0.5f), 5000);
  EXPECT_EQ(BeatTrackLayout::ChanceThreshold(-0.5f), 0);
  EXPECT_EQ(BeatTrackLayout::ChanceThreshold(7), 10000);
  // NaN needs an answer of its own: it fails every ordered comparison, and converting it to an
  // integer is undefined in C++.
  EXPECT_EQ(BeatTrackLayout::ChanceThreshold(NAN), 0);
  EXPECT_EQ(BeatTrackLayout::ChanceThreshold(0.3f), 3000);
  // Halves go to the even neighbour, wherever p * 10000 lands exactly on one.
  for (float half : {0.5f, 1.5f, 2.5f, 3.5f, 4.5f}) {
    const float p = half / 10000.0f;
    // Dividing and multiplying again in float may not bring back the exact half. Such a value has
    // a nearest integer, so the rule for ties doesn't apply and it is skipped.
    if (p * 10000.0f != half) continue;
    EXPECT_EQ(BeatTrackLayout::ChanceThreshold(p) % 2, 0) << half;
    // Being even isn't enough, since any even number would pass. This ties the result to one of
    // the two neighbours: 2.5 may give 2 but not 4.
    EXPECT_NEAR(BeatTrackLayout::ChanceThreshold(p), half, 0.5f);
  }
}

TEST(beatLayoutBuild, NonObstacleTypeGivesAnEmptySingleInTheDrawnLane) {
  ScriptedRandom random({1});
  const BeatLevelData level = Level(100, {});
  // Called directly, the function doesn't reject other types. The side is drawn before the type
  // matters, and no alternation follows to replace it, so the scripted 1 shows up as Right.
  const auto r = BeatTrackLayout::BuildObstacleRequest(level, Beat("x", 5, 1, "enemy"), 0, 500, Plain(), random);
  EXPECT_EQ(r.kind, K::ObstacleSingle);
  EXPECT_EQ(r.primaryObstacle, P::None);
  EXPECT_EQ(r.secondaryObstacle, P::None);
  EXPECT_EQ(r.lane, L::Right);
}

// ---- Positions --------------------------------------------------------------------------------

TEST(beatLayoutBuild, ToTrackZClampsAndHandlesZeroDuration) {
  const BeatLevelData level = Level(50, {});
  // Halfway through the level is halfway along the track: 100 + 25 / 50 * (300 - 100) = 200.
  EXPECT_FLOAT_EQ(BeatTrackLayout::ToTrackZ(level, 25, 100, 300), 200);
  EXPECT_FLOAT_EQ(BeatTrackLayout::ToTrackZ(level, -3, 100, 300), 100);
  EXPECT_FLOAT_EQ(BeatTrackLayout::ToTrackZ(level, 60, 100, 300), 300);
  // A duration of zero or less can't be divided by in a useful way, so the position falls back to
  // the start of the track.
  EXPECT_FLOAT_EQ(BeatTrackLayout::ToTrackZ(Level(0, {}), 25, 100, 300), 100);
  EXPECT_FLOAT_EQ(BeatTrackLayout::ToTrackZ(Level(-5, {}), 25, 100, 300), 100);
  ScriptedRandom random;
  // The same limits hold in a full build: a beat before the start or after the end is moved to
  // that end of the track, not dropped.
  const auto r = BuildWith(Level(50, {Beat("a", -3, 0, "coin"), Beat("b", 60, 0, "good_gate")}), random);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FLOAT_EQ(r[0].z, 0);
  EXPECT_FLOAT_EQ(r[1].z, 500);
}

TEST(beatLayoutBuild, ZeroDurationPutsEverythingAtTheStartThenSpaces) {
  ScriptedRandom random;
  // The default settings are used here instead of Plain because the start distance and the spacing
  // are what is being tested. Track z comes from time, so the beat z of 100 doesn't separate the
  // two; the spacing pass alone makes the gap of 26 - 2 = 24.
  const auto r = BeatTrackLayout::Build(Level(0, {Beat("a", 1, 0, "good_gate"), Beat("b", 2, 100, "enemy")}), 0, 500,
                                        BeatLayoutSettings::Default(), random);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FLOAT_EQ(r[0].z, 2);   // held at the start distance
  EXPECT_FLOAT_EQ(r[1].z, 26);  // spread forward by the spacing pass
}

// ---- The whole build ----------------------------------------------------------------------------

TEST(beatLayoutBuild, NullLevelAndEmptyBeatsGiveNothing) {
  ScriptedRandom random;
  EXPECT_TRUE(BeatTrackLayout::Build(nullptr, 0, 500, BeatLayoutSettings::Default(), random).empty());
  EXPECT_TRUE(BuildWith(Level(30, {}), random).empty());
  // Neither the wrongly cased type nor the default beat is recognised, so they give no request
  // and, as checked below, no draw.
  EXPECT_TRUE(BuildWith(Level(30, {Beat("a", 1, 0, "Obstacle"), BeatData{}}), random).empty());
  EXPECT_TRUE(random.calls.empty());
}

TEST(beatLayoutBuild, SortsACopyByTimeStably) {
  // The order of ties matters beyond the ids: draws and lane alternation follow the sorted order,
  // so an unstable sort could change a seeded layout.
  BeatLevelData level = Level(100, {Beat("late", 50, 0, "good_gate"), Beat("tie1", 10, 0, "good_gate"),
                                    Beat("early", 5, 0, "good_gate"), Beat("tie2", 10, 0, "choice_pair")});
  ScriptedRandom random;
  const auto r = BuildWith(level, random);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].sourceBeatId, "early");
  EXPECT_EQ(r[1].sourceBeatId, "tie1");  // equal times keep their database order
  EXPECT_EQ(r[2].sourceBeatId, "tie2");
  EXPECT_EQ(r[3].sourceBeatId, "late");
  EXPECT_EQ(level.beats[0].id, "late");  // the level's own array is untouched
}

TEST(beatLayoutBuild, SameSeedSameLayout) {
  std::vector<BeatData> beats;
  const char* types[] = {"obstacle", "sideobstacle", "bothsideobstacle", "straightobstacle", "circleobstacle",
                         "hazard_combo", "coin", "enemy", "choice_pair"};
  for (int i = 0; i < 60; ++i) beats.push_back(Beat(test::Id("b", i), i * 1.7f, i * 13.0f, types[i % 9]));
  const BeatLevelData level = Level(110, beats);
  BeatLayoutSettings s;
  s.sideClusterObstacleChance = 0.5f;
  // Each build needs a fresh generator, because a used one would carry on from where the last
  // build stopped. Two separate objects with seed 99 must agree, and seed 100 must not.
  DeterministicBeatRandom a(99), b(99), c(100);
  const auto ra = BeatTrackLayout::Build(level, -50, 400, s, a);
  EXPECT_EQ(ra, BeatTrackLayout::Build(level, -50, 400, s, b));
  EXPECT_NE(ra, BeatTrackLayout::Build(level, -50, 400, s, c));
}


// A plain transcription of step 4 of the builder over the public operations, to cross-check Build's
// faster partner scans on crowded random levels.
std::vector<BeatSpawnRequest> ReferenceBuild(const BeatLevelData& level, float startZ, float finishZ,
                                             const BeatLayoutSettings& s, IBeatRandom& random) {
  using T = BeatTrackLayout;
  // The list holds pointers into the level's beats, so the level has to outlive it.
  const auto list = T::SortedBeats(level);
  // std::vector<bool> packs its values into bits and can't be viewed as a span of bool, hence the
  // plain array. make_unique sets it all to false, so no beat starts out as consumed.
  std::unique_ptr<bool[]> store = std::make_unique<bool[]>(list.size());
  std::span<bool> consumed(store.get(), list.size());
  // Found before the loop because a reward is judged against the last finish, which may come later
  // in the list.
  const float finishTime = T::FindLastFinishTime(list);
  std::vector<BeatSpawnRequest> out;
  int enemies = 0, run = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    // Skips a coin that an earlier obstacle has taken. Since it never reaches the coin branch,
    // such a coin doesn't reset the alternation either.
    if (consumed[i]) continue;
    const BeatData& b = *list[i];
    const std::string type = b.type.value_or("");
    // These beats are used up without touching the run, which is why an obstacle after a finish
    // still alternates.
    if (type == "finish" || type == "notobstacle" || T::IsPostFinishReward(b, finishTime)) {
      consumed[i] = true;
    } else if (IsObstacleType(ClassifyBeatType(type))) {
      const int coin = T::FindNearbyCoin(list, consumed, static_cast<int>(i), s);
      BeatSpawnRequest r = T::BuildObstacleRequest(level, b, startZ, finishZ, s, random);
      // Replaces the lane that was drawn, without saving the draw. It has to happen before the
      // coin lane is worked out, since that is the side opposite this one. The counter is read
      // before it grows: 0 gives Left, 1 gives Right.
      if (type == "obstacle") r.lane = run++ % 2 == 0 ? L::Left : L::Right;
      else run = 0;
      if (coin >= 0) {
        r.kind = K::ObstacleWithCoin;
        // May draw a side, so it must come after the hazard's own draws to keep the two generators
        // in step.
        r.coinLane = T::GetCoinLaneForObstacle(r, random);
        r.coinUsesJumpArc = T::UsesJumpPad(r.primaryObstacle);
        // Stops the coin from being placed on its own turn or joined to a second obstacle.
        consumed[static_cast<size_t>(coin)] = true;
      }
      out.push_back(r);
      consumed[i] = true;
    } else if (type == "choice_pair" || type == "good_gate" || type == "enemy") {
      // The coin request supplies the id, times and position and leaves the rest at its defaults,
      // so only the kind and the enemy count need changing.
      BeatSpawnRequest r = T::BuildCoinRequest(level, b, startZ, finishZ);
      r.kind = type == "enemy" ? K::EnemyEncounter : K::GateChoice;
      if (type == "enemy") r.enemyCount = enemies++ == 0 ? 20 : 40;
      out.push_back(r);
      run = 0;
      consumed[i] = true;
    } else if (type == "coin" || type == "reward") {
      // Comes before the search for an obstacle, so even a coin that waits and places nothing
      // starts the lanes again from Left.
      run = 0;
      // The coin isn't marked as consumed here, because the obstacle it waits for must still be
      // able to find it.
      if (type == "coin" && T::FindNearbyObstacle(list, consumed, static_cast<int>(i), s) >= 0) continue;
      out.push_back(T::BuildCoinRequest(level, b, startZ, finishZ));
      consumed[i] = true;
    }
  }
  // The offset goes first so that the spacing pass measures gaps between positions that have
  // already been moved.
  T::ApplyTrackOffset(out, startZ, s);
  T::ApplySpacing(out, startZ, finishZ, s);
  return out;
}

TEST(beatLayoutBuild, MatchesAPlainTranscriptionOfTheRules) {
  // Coins are listed three times among the sixteen types, which makes coins near obstacles, and
  // several coins competing for one, more frequent.
  const char* types[] = {"obstacle", "sideobstacle", "bothsideobstacle", "straightobstacle", "circleobstacle",
                         "hazard_combo", "coin", "coin", "coin", "reward", "enemy", "choice_pair", "good_gate",
                         "finish", "notobstacle", "other"};
  // A fixed seed for the level shapes, separate from the builders' generators, so drawing a level
  // doesn't disturb the draws being compared.
  DeterministicBeatRandom shape(2024);
  for (int round = 0; round < 200; ++round) {
    std::vector<BeatData> beats;
    // The upper bound is excluded, so levels have 0 to 59 beats and the empty level is a possible
    // case.
    const int count = shape.Range(0, 60);
    for (int i = 0; i < count; ++i) {
      // Coarse times and z values so that ties, near pairs and chains are common.
      beats.push_back(Beat(test::Id("b", i), 0.25f * static_cast<float>(shape.Range(-4, 120)),
                           2.0f * static_cast<float>(shape.Range(0, 60)), types[shape.Range(0, 16)]));
    }
    // Beat times run from -1 to 29.75 while the duration runs from 0 to 39, so levels without
    // length and beats outside the level can both come up.
    const BeatLevelData level = Level(static_cast<float>(shape.Range(0, 40)), beats);
    BeatLayoutSettings s;
    s.sideClusterObstacleChance = 0.5f;
    // Equal seeds make the comparison cover the draws too: one extra, missing or swapped draw in
    // either builder shifts the later answers and tends to show up in the requests.
    DeterministicBeatRandom a(round), b(round);
    ASSERT_EQ(BeatTrackLayout::Build(level, -20, 300, s, a), ReferenceBuild(level, -20, 300, s, b)) << "round " << round;
  }
}

}  // namespace
}  // namespace beattrack
