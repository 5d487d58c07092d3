/*
 * Checks the two-gate choice in a booted game world: how the template is built, how a gate's kind
 * drives its text and look, how stored stage results shift the roll's bounds and chances, and what
 * enabling, resetting or losing a gate does. The world tests share one fixture: Boot writes the
 * save data and builds the template, Spawn copies it and At reaches a gate by index, so Boot has
 * to come first. Random results are made repeatable by seeding the global generator before a roll;
 * several tests seed a separate RandomStream alike and replay the draws to predict the outcome.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "FlowWorld.h"
#include "content/templates/GateTemplates.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "game/stage/AdaptiveHazardDifficulty.h"
#include "game/stage/Gate.h"
#include "game/stage/GateManager.h"

using engine::LogCapture;
using engine::LogLevel;
using game::Gate;
using game::GateManager;
using game::GateTuning;

namespace {

// "X" + std::to_string(n) in one expression trips a false GCC 12 -Wrestrict at -O3.
std::string GateLabel(bool multiply, int value) {
  std::string label(multiply ? "X" : "+");
  label += std::to_string(value);
  return label;
}

struct GateChoiceTest : ::testing::Test {
  flowtest::FlowWorld game;
  // Null until Boot has run; Spawn dereferences it without a check.
  engine::GameObject* gateTemplate = nullptr;

  /// Boots "Game" at `stage` with the stage's stored history (none when nullptr).
  void Boot(int stage, const char* history) {
    game.store.Save("stage", int32_t{stage}, "SaveFile.disk");
    // With a null history the key stays unwritten, which is a different case from a history of
    // failures: stage 5 without one keeps the default bounds, while "0000" raises them.
    if (history) game.store.Save(game::AdaptiveHazardDifficulty::GetKey(stage), std::string(history), "SaveFile.disk");
    game.Boot();
    gateTemplate = &content::CreateGateChoiceTemplate(*game.world);
  }
  GateManager& Spawn() { return *game.world->Instantiate(*gateTemplate).GetComponent<GateManager>(); }
  // Checks neither the index nor the reference, so it must not be used for a gate that was
  // destroyed or after the list was cleared.
  static Gate& At(GateManager& m, int i) { return *m.gateList[static_cast<size_t>(i)].get(); }
};

}  // namespace

TEST_F(GateChoiceTest, TemplateIsTwoRoadWideTaggedGatesWithTriggersTextAndArt) {
  LogCapture log;
  Boot(1, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "a gate picture is missing from the built assets";
  GateManager* manager = gateTemplate->GetComponent<GateManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->gateList.size(), 2u);
  // Start beyond any real edge so that the first gate replaces both values; the loop then widens
  // them to the outer edges of the pair.
  float left = 1e9f, right = -1e9f;
  for (int i = 0; i < 2; ++i) {
    Gate& gate = At(*manager, i);
    // The crowd disables the first two children of the touched gate's parent: they must be the gates.
    EXPECT_EQ(gateTemplate->transform().GetChild(i), &gate.transform());
    EXPECT_EQ(gate.gameObject().tag, "Gate");
    auto* box = gate.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // An edge is the gate's centre minus or plus half its collider width; a gate centred at -2 and
    // 4 wide would reach from -4 to 0.
    left = std::min(left, gate.transform().localPosition().x - box->size.x / 2);
    right = std::max(right, gate.transform().localPosition().x + box->size.x / 2);
    ASSERT_TRUE(gate.gateText);
    EXPECT_EQ(gate.gateText->text, "+10");
    EXPECT_GE(gate.gateText->lineHeight(), 1.0f) << "the value must read from the crowd's camera";
    ASSERT_TRUE(gate.panel);
    ASSERT_TRUE(gate.addLook.panelMaterial && gate.multiplyLook.panelMaterial);
    EXPECT_TRUE(gate.addLook.panelMaterial->transparent);
    ASSERT_NE(gate.addLook.panelMaterial->texture, nullptr);
    EXPECT_FALSE(gate.addLook.panelMaterial->texture->texturePath.empty());
    EXPECT_EQ(gate.addLook.panelMaterial->texture->name, "gate_add");
    EXPECT_EQ(gate.multiplyLook.panelMaterial->texture->name, "gate_multiply");
  }
  // Together the two gates close the road (half-width 4): no way past a choice.
  EXPECT_FLOAT_EQ(left, -4.0f);
  EXPECT_FLOAT_EQ(right, 4.0f);
}

TEST_F(GateChoiceTest, TextsAndLookFollowTheKind) {
  Boot(1, nullptr);
  GateManager& manager = Spawn();
  Gate& gate = At(manager, 0);
  // The template starts as an add gate showing "+10", so going to multiply first and back to add
  // afterwards makes each call change the text, the flag and the look.
  gate.SetMultiplyValue(3);
  EXPECT_EQ(gate.gateText->text, "X3");
  EXPECT_TRUE(gate.multiply);
  EXPECT_EQ(gate.randomNumber, 3);
  EXPECT_EQ(gate.panel->material, gate.multiplyLook.panelMaterial);
  EXPECT_EQ(gate.frame->color, gate.multiplyLook.frameColor);
  gate.SetAddValue(12);
  EXPECT_EQ(gate.gateText->text, "+12");
  EXPECT_FALSE(gate.multiply);
  EXPECT_EQ(gate.panel->material, gate.addLook.panelMaterial);
  EXPECT_EQ(gate.frame->color, gate.addLook.frameColor);
  // The copies point at their own parts, never at the template's.
  EXPECT_NE(gate.gateText.get(), At(*gateTemplate->GetComponent<GateManager>(), 0).gateText.get());
}

struct TuningCase {
  const char* name;
  int stage;
  const char* history;
  // The lower bound is inclusive and the upper one exclusive, as in GateTuning.
  int addMin, addMax;
  float x4, x3;
};

// Joins the booted-world fixture with gtest's parameter interface, so each table row runs as its
// own test with a fresh world.
class GateTuningTable : public GateChoiceTest, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(GateTuningTable, BoundsAndChancesFollowTheSuccessRate) {
  const TuningCase c = GetParam();
  Boot(c.stage, c.history);
  const GateTuning t = Spawn().GetGateTuning();
  EXPECT_EQ(t.addMinInclusive, c.addMin);
  EXPECT_EQ(t.addMaxExclusive, c.addMax);
  EXPECT_EQ(t.multiplyMinInclusive, 1);
  EXPECT_EQ(t.multiplyMaxExclusive, 4);
  EXPECT_NEAR(t.x4Chance, c.x4, 1e-6f);
  EXPECT_NEAR(t.x3Chance, c.x3, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, GateTuningTable,
    ::testing::Values(TuningCase{"StageOne", 1, nullptr, 18, 44, 0.25f, 0.7f},
                      TuningCase{"RateZero", 3, "0000", 18, 44, 0.25f, 0.7f},
                      TuningCase{"RateOne", 3, "1111", 4, 30, 0.0f, 0.1f},
                      TuningCase{"RateHalf", 3, "10", 11, 37, 0.125f, 0.4f},
                      // t = 0.25: the bonus −2.5 goes to the even neighbour −2.
                      TuningCase{"RateThreeQuarters", 3, "1110", 8, 34, 0.0625f, 0.25f},
                      TuningCase{"NoHistory", 5, nullptr, 10, 36, 0.08f, 0.35f}),
    [](const ::testing::TestParamInfo<TuningCase>& info) { return std::string(info.param.name); });

TEST_F(GateChoiceTest, WithoutTuningOrWithoutGameStateTheSettingsApply) {
  Boot(1, nullptr);
  GateManager& manager = Spawn();
  // Stage one would otherwise raise the lower bound to 18, so reading 10 here shows that the
  // switch bypasses the adaptation.
  manager.adaptToSuccessRate = false;
  GateTuning t = manager.GetGateTuning();
  EXPECT_EQ(t.addMinInclusive, 10);
  EXPECT_EQ(t.addMaxExclusive, 36);
  EXPECT_FLOAT_EQ(t.x4Chance, 0.08f);
  // Switched back on so that the second fallback can come only from the missing game state, not
  // from the flag.
  manager.adaptToSuccessRate = true;
  game.world->DestroyImmediate(&game.manager()->gameObject());
  EXPECT_EQ(GateManager::FindSceneGameManager(*game.world), nullptr);
  t = manager.GetGateTuning();
  EXPECT_EQ(t.addMinInclusive, 10);
  EXPECT_FLOAT_EQ(t.x3Chance, 0.35f);
}

TEST_F(GateChoiceTest, FindsAnInactiveGameStateToo) {
  Boot(4, nullptr);
  // A search limited to active objects would miss the manager now; reading its stage afterwards
  // confirms that the booted one was found.
  game.manager()->gameObject().SetActive(false);
  ASSERT_NE(GateManager::FindSceneGameManager(*game.world), nullptr);
  EXPECT_EQ(GateManager::FindSceneGameManager(*game.world)->Stage, 4);
}

// Every roll of a two-gate choice over many seeds: one multiply and one add gate, values in
// the tuned ranges, ×4 and ×3 as often as their chances say and the multiply gate on either side.
struct RollCase {
  const char* name;
  int stage;
  const char* history;
  int addLo, addHi;  // inclusive
  float p4, p3;      // after the sum rule
  // Whether a multiply value of 1 must turn up, which only the plain roll can produce.
  bool plainRollSeen;
};

class GateRollTable : public GateChoiceTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(GateRollTable, RollsOverSeeds) {
  const RollCase c = GetParam();
  Boot(c.stage, c.history);
  GateManager& manager = Spawn();
  constexpr int kSeeds = 4000;
  // Indexed directly by the multiply value, so slot 0 stays unused; the range assertions in the
  // loop keep the index within 1 to 4.
  std::array<int, 5> byValue{};
  int multiplyLeft = 0;
  int addMinSeen = 1000, addMaxSeen = -1000;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    engine::Random::InitState(static_cast<uint64_t>(seed));
    manager.InitializeGates();
    const Gate& a = At(manager, 0);
    const Gate& b = At(manager, 1);
    // Exactly one gate must multiply, because the next two lines sort the pair into its multiply
    // and add gate from a's flag alone.
    ASSERT_NE(a.multiply, b.multiply) << "seed " << seed;
    const Gate& mul = a.multiply ? a : b;
    const Gate& add = a.multiply ? b : a;
    multiplyLeft += a.multiply ? 1 : 0;
    ASSERT_GE(mul.randomNumber, 1);
    ASSERT_LE(mul.randomNumber, 4);
    ++byValue[static_cast<size_t>(mul.randomNumber)];
    ASSERT_EQ(mul.gateText->text, GateLabel(true, mul.randomNumber));
    ASSERT_GE(add.randomNumber, c.addLo);
    ASSERT_LE(add.randomNumber, c.addHi);
    ASSERT_EQ(add.gateText->text, GateLabel(false, add.randomNumber));
    addMinSeen = std::min(addMinSeen, add.randomNumber);
    addMaxSeen = std::max(addMaxSeen, add.randomNumber);
  }
  // Equality is reasonable for the extremes: each row has 26 possible add values, so over 4000
  // seeds each is expected about 150 times, both ends included.
  EXPECT_EQ(addMinSeen, c.addLo);
  EXPECT_EQ(addMaxSeen, c.addHi);
  const float n = kSeeds;
  EXPECT_NEAR(byValue[4] / n, c.p4, 0.025f);
  EXPECT_NEAR(byValue[3] / n, c.p3, 0.025f);
  // What the chances leave goes to the plain roll, 1 or 2 with the default bounds, evenly.
  const float rest = 1.0f - c.p4 - c.p3;
  EXPECT_NEAR(byValue[1] / n, rest / 2, 0.025f);
  EXPECT_NEAR(byValue[2] / n, rest / 2, 0.025f);
  // The tolerance above cannot prove this by itself: for stage one the rest is 0.05, so a share of
  // 0.025 is expected and zero would still pass within 0.025.
  EXPECT_EQ(byValue[1] > 0, c.plainRollSeen);
  EXPECT_NEAR(multiplyLeft / n, 0.5f, 0.03f);
}

// Each addHi is one below the exclusive bound of the same rate in the tuning table, such as 43 for
// 44. "1011" expects the same as "1110" there, since the rate depends on how many successes are
// stored and not on their order.
INSTANTIATE_TEST_SUITE_P(
    Rates, GateRollTable,
    ::testing::Values(RollCase{"StageOne", 1, nullptr, 18, 43, 0.25f, 0.7f, true},
                      RollCase{"RateOne", 2, "1111111111", 4, 29, 0.0f, 0.1f, true},
                      RollCase{"RateHalf", 2, "0101", 11, 36, 0.125f, 0.4f, true},
                      RollCase{"RateThreeQuarters", 2, "1011", 8, 33, 0.0625f, 0.25f, true},
                      RollCase{"NoHistory", 9, nullptr, 10, 35, 0.08f, 0.35f, true}),
    [](const ::testing::TestParamInfo<RollCase>& info) { return std::string(info.param.name); });

TEST_F(GateChoiceTest, DrawsComeInTheDocumentedOrder) {
  // Side first, then one draw per gate in list order: the multiply gate's chance draw (and its
  // plain roll when the chances miss), the add gate's value. Runs replay from a seed only if
  // this order holds.
  Boot(7, nullptr);  // untuned: add [10, 36), ×4 0.08, ×3 0.35, plain [1, 3)
  GateManager& manager = Spawn();
  for (uint64_t seed : {3u, 17u, 99u, 123456u, 777u}) {
    // Gives the same sequence as the global generator seeded with the same number, so the test can
    // work out the side and both values before the gates roll.
    engine::RandomStream expected(seed);
    const int side = expected.Range(0, 2);
    std::array<int, 2> values{};
    for (int i = 0; i < 2; ++i) {
      if (i == side) {
        const float v = expected.Value();
        // One draw is compared with cumulative limits: below 0.08 gives 4, below 0.43 gives 3, and
        // the remainder takes a second draw for 1 or 2. A draw of 0.2 therefore gives 3.
        values[static_cast<size_t>(i)] = v < 0.08f ? 4 : v < 0.08f + 0.35f ? 3 : expected.Range(1, 3);
      } else {
        values[static_cast<size_t>(i)] = expected.Range(10, 36);
      }
    }
    engine::Random::InitState(seed);
    manager.InitializeGates();
    EXPECT_EQ(At(manager, side).multiply, true) << seed;
    EXPECT_EQ(At(manager, 0).randomNumber, values[0]) << seed;
    EXPECT_EQ(At(manager, 1).randomNumber, values[1]) << seed;
    // Comparing the next value of both generators shows that they stand at the same position,
    // which matching gate values alone would not prove.
    EXPECT_FLOAT_EQ(engine::Random::value(), expected.Value()) << "a draw too many or too few, seed " << seed;
  }
}

TEST_F(GateChoiceTest, ChancesAboveOneAreScaledToTheirShare) {
  Boot(1, nullptr);
  GateManager& manager = Spawn();
  GateTuning t = manager.GetGateTuning();
  t.x4Chance = 0.8f;
  t.x3Chance = 0.6f;
  int fours = 0;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    const float v = engine::RandomStream(seed).Value();
    engine::Random::InitState(seed);
    const int value = manager.RollMultiplyValue(t);
    // The chances sum to 1.4, so the ×4 limit becomes 0.8 / 1.4, about 0.571, and ×3 takes all the
    // rest. A draw of 0.7 gives 3, though it lies below the unscaled 0.8.
    EXPECT_EQ(value, v < 0.8f / 1.4f ? 4 : 3) << "draw " << v;
    fours += value == 4;
  }
  // About 114 of the 200 draws should give 4; the wide limits only make sure that both outcomes
  // really occur.
  EXPECT_GT(fours, 80);
  EXPECT_LT(fours, 150);
}

TEST_F(GateChoiceTest, PlainRollWithNothingToChooseTakesNoDraw) {
  Boot(1, nullptr);
  GateManager& manager = Spawn();
  // The multiply bounds 3 to 4 leave 3 as the sole plain value, and zero chances force the plain
  // roll. The chance draw is still spent, so one value is consumed in total.
  GateTuning t{10, 36, 3, 4, 0.0f, 0.0f};
  for (uint64_t seed : {1u, 2u, 3u}) {
    engine::RandomStream expected(seed);
    (void)expected.Value();  // the chance draw
    engine::Random::InitState(seed);
    EXPECT_EQ(manager.RollMultiplyValue(t), 3);
    EXPECT_FLOAT_EQ(engine::Random::value(), expected.Value());
  }
}

TEST_F(GateChoiceTest, NarrowAddBoundsAtRateOneStillGiveAValidValue) {
  Boot(3, "1111");
  GateManager& manager = Spawn();
  manager.addMinInclusive = 1;
  manager.addMaxExclusive = 3;
  const GateTuning t = manager.GetGateTuning();
  // The rate-one bonus of -6 would turn 1 and 3 into -5 and -3. The lower bound is held at 1 and
  // the upper one at least one above it, so the range stays non-empty and yields just 1.
  EXPECT_EQ(t.addMinInclusive, 1);
  EXPECT_EQ(t.addMaxExclusive, 2);
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::InitState(seed);
    manager.InitializeGates();
    const Gate& add = At(manager, 0).multiply ? At(manager, 1) : At(manager, 0);
    EXPECT_EQ(add.randomNumber, 1);
  }
}

TEST_F(GateChoiceTest, EnablingAgainShowsTakenGatesAndRollsAnew) {
  Boot(1, nullptr);
  GateManager& manager = Spawn();
  // An extra inactive child that is not in the gate list; enabling the manager has to show it
  // again too.
  engine::GameObject& zone = game.world->CreateGameObject("EnemyZone", manager.transform());
  zone.SetActive(false);
  // What the crowd does when it takes a gate: both colliders off, the taken gate hidden.
  for (int i = 0; i < 2; ++i) At(manager, i).GetComponent<engine::BoxCollider>()->SetEnabled(false);
  At(manager, 1).gameObject().SetActive(false);
  manager.gameObject().SetActive(false);

  // Seeded before activation because the roll happens while the object is being enabled.
  engine::Random::InitState(42);
  manager.gameObject().SetActive(true);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(At(manager, i).gameObject().activeInHierarchy());
    EXPECT_TRUE(At(manager, i).GetComponent<engine::BoxCollider>()->enabled());
  }
  EXPECT_TRUE(zone.activeSelf());
  EXPECT_NE(At(manager, 0).multiply, At(manager, 1).multiply);
  // The roll on enable is the seed's roll.
  engine::RandomStream expected(42);
  // The first draw of a roll picks the multiply side, so replaying that single draw tells which
  // gate it must be.
  EXPECT_TRUE(At(manager, expected.Range(0, 2)).multiply);
}

TEST_F(GateChoiceTest, NullGatesAreSkippedAndAnEmptyListRollsNothing) {
  Boot(1, nullptr);
  GateManager& manager = Spawn();
  // Taken before the other gate is destroyed, so the loop can reach the remaining one without
  // going through the list.
  Gate* survivor = manager.gateList[1].get();
  game.world->DestroyImmediate(&At(manager, 0).gameObject());
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    manager.InitializeGates();  // must not touch the destroyed gate
    EXPECT_EQ(survivor->gateText->text, GateLabel(survivor->multiply, survivor->randomNumber));
  }
  manager.gateList.clear();
  engine::Random::InitState(5);
  manager.InitializeGates();
  // The first value after seeding is still unused, so an empty list does not even spend the side
  // draw.
  EXPECT_FLOAT_EQ(engine::Random::value(), engine::RandomStream(5).Value());
}

TEST_F(GateChoiceTest, ResetStateRestoresPoseColliderAndRollsWithTheFixedBounds) {
  Boot(1, nullptr);
  GateManager& manager = Spawn();
  Gate& gate = At(manager, 0);
  // ResetState keeps the kind and rolls for it, so this selects the add range checked below.
  gate.multiply = false;
  gate.transform().SetLocalPosition({1, 2, 3});
  gate.transform().SetLocalScale({2, 2, 2});
  gate.transform().SetLocalEulerAngles({0, 45, 0});
  auto& body = gate.gameObject().AddComponent<engine::Rigidbody>();
  body.velocity = {1, 0, 0};
  gate.GetComponent<engine::BoxCollider>()->SetEnabled(false);
  auto& tweens = game.world->Service<engine::TweenManager>();
  engine::DOLocalMove(gate.transform(), {0, 5, 0}, 1.0f);
  // Confirms that the move is running, otherwise a count of zero after the reset would prove
  // nothing.
  ASSERT_EQ(tweens.ActiveCount(), 1);

  gate.ResetState();
  EXPECT_EQ(tweens.ActiveCount(), 0);
  EXPECT_EQ(gate.transform().localPosition(), engine::Vector3::Zero());
  EXPECT_EQ(gate.transform().localScale(), engine::Vector3::One());
  EXPECT_EQ(gate.transform().localRotation(), engine::Quaternion::Identity());
  EXPECT_EQ(body.velocity, engine::Vector3::Zero());
  EXPECT_TRUE(gate.GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(gate.multiply);
  // The fixed bounds give 10 to 35, whereas the tuned stage-one roll would give 18 to 43.
  EXPECT_GE(gate.randomNumber, 10);
  EXPECT_LE(gate.randomNumber, 35);
  game.world->RunFrames(2);  // the killed tween no longer moves it
  EXPECT_EQ(gate.transform().localPosition(), engine::Vector3::Zero());

  gate.multiply = true;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    engine::Random::InitState(seed);
    gate.InitialSetting();
    // The fixed multiply roll yields only 2 or 3, unlike InitializeGates, which can also give 1
    // and 4.
    EXPECT_TRUE(gate.randomNumber == 2 || gate.randomNumber == 3) << gate.randomNumber;
  }
}

// The pair 2.5 and -2.5 pins the rule down: rounding halves up would give 3 for the first, and
// rounding them away from zero would give -3 for the second. The tuning bonus relies on this when
// it lands on a half.
TEST(GateTuningRounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    float in;
    int out;
  };
  for (Case c : {Case{-2.5f, -2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{-3.5f, -4}, Case{1.0f, 1}, Case{0.4f, 0},
                 Case{0.6f, 1}, Case{-6.0f, -6}, Case{8.0f, 8}, Case{-0.5f, 0}, Case{-1.2f, -1}})
    EXPECT_EQ(game::RoundHalfToEven(c.in), c.out) << c.in;
}
