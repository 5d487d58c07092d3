#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CrowdWorld.h"
#include "content/templates/GateTemplates.h"
#include "engine/Road.h"
#include "engine/Spiral.h"
#include "game/stage/AdaptiveHazardDifficulty.h"
#include "game/stage/Gate.h"
#include "game/stage/GateManager.h"

using crowdtest::ExpectNear;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kW = 4.0f;  // the road's half-width

struct ChibiManagerTest : crowdtest::CrowdWorld {
  /// A gate choice on the road, `z` ahead, placed so that only its left gate lies under the crowd.
  game::GateManager& GateAhead(float z, bool multiply, int value) {
    GameObject& choice = world->Instantiate(content::CreateGateChoiceTemplate(*world), &road());
    choice.transform().SetLocalPosition({2.0f, 0, z});
    auto& manager = *choice.GetComponent<game::GateManager>();
    game::Gate& left = *manager.gateList[0].get();
    if (multiply) left.SetMultiplyValue(value);
    else left.SetAddValue(value);
    return manager;
  }
  engine::BoxCollider& Trigger(const char* tag, Vector3 at, Vector3 size) {
    GameObject& o = world->CreateGameObject(tag, road());
    o.tag = tag;
    o.layer = content::kTrackLayer;
    o.transform().SetLocalPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
  }
  /// Presses at `from`, drags to `to` (pixels, mid-screen height) and holds.
  void Drag(float from, float to) {
    world->input.Press({from, 900});
    Frames(1);
    world->input.MoveTo({to, 900});
    Frames(1);
  }
  void Release() {
    world->input.Release(world->input.pointerPosition);
    Frames(1);
  }
  /// Largest |world x| of any unit, relative to the road's centre line.
  float WidestUnit() const {
    float widest = 0;
    for (Transform* u : units().children()) widest = std::max(widest, std::abs(u->position().x));
    return widest;
  }
};

}  // namespace

TEST_F(ChibiManagerTest, StartsWithTheSavedTeamSizeOrOneUnit) {
  Boot();
  EXPECT_EQ(crowd().TeamSize, 1);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(units().childCount(), 1);
  EXPECT_EQ(crowd().CounterTxt->text, "1");
  SaveInt("tesmSize", 5);
  Boot();
  EXPECT_EQ(crowd().TeamSize, 5);
  EXPECT_EQ(count(), 5);
  EXPECT_EQ(units().childCount(), 5);
  EXPECT_EQ(pool().ActiveCount(), 5);
  EXPECT_EQ(crowd().CounterTxt->text, "5");
}

TEST_F(ChibiManagerTest, TheSavedRunnerIsClampedIntoTheTable) {
  struct Case {
    int saved;
    int expected;
  };
  for (const Case c : {Case{7, 3}, Case{-1, 0}, Case{2, 2}}) {
    SCOPED_TRACE(c.saved);
    characters.reset();
    world.reset();
    engine::World scratch;
    scratch.resources.SetRoot(crowdtest::BuildAssets());
    auto four = std::make_shared<game::ChibiTable>();
    for (const char* name : {"runner_01_mint", "runner_02_coral", "runner_03_sunny", "runner_04_sky"}) {
      const engine::Sprite* s = scratch.resources.LoadSprite(std::string("art/characters/") + name);
      four->chibiDatas.emplace_back(name, s, s);
    }
    characters = four;
    SaveInt("tesmSize", 3);
    SaveInt("selectedChibi", c.saved);
    Boot();
    const std::string& expected = characters->chibiDatas[static_cast<size_t>(c.expected)].Sprite->path;
    for (Transform* u : units().children())
      EXPECT_EQ(u->GetComponent<engine::SpriteRenderer>()->sprite->path, expected);
    EXPECT_EQ(unitTemplate->GetComponent<engine::SpriteRenderer>()->sprite->path, expected);
  }
}

TEST_F(ChibiManagerTest, AGateChangesTheCountAndBorrowsOnlyTheMissingUnits) {
  struct Case {
    bool multiply;
    int value;
    int expected;
  };
  for (const Case c : {Case{true, 3, 30}, Case{false, 5, 15}}) {
    SCOPED_TRACE(c.expected);
    Boot();
    GrowTo(10);
    game::GateManager& gate = GateAhead(12, c.multiply, c.value);
    StartRun();
    Seconds(2.0f);  // the road brings the gate through the crowd
    EXPECT_EQ(count(), c.expected);
    EXPECT_EQ(units().childCount(), c.expected);
    EXPECT_EQ(pool().ActiveCount(), c.expected);
    EXPECT_EQ(crowd().CounterTxt->text, std::to_string(c.expected));
    // Both gates of the pair close; the one taken disappears.
    EXPECT_FALSE(gate.gateList[0]->gameObject().activeSelf());
    EXPECT_FALSE(gate.gateList[1]->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(gate.gateList[1]->gameObject().activeSelf());
  }
}

// A x-gate on a crowd near the pool's ceiling adds up to the ceiling and no further: the count, the
// label and the units all stop there, the pool creates nothing past it, and the cap is logged once.
TEST_F(ChibiManagerTest, AMultiplyingGateNearTheCeilingHoldsTheCrowdAtItAndSaysSoOnce) {
  options.poolAhead = 300;
  options.poolThreshold = 100;
  options.poolCeiling = 400;
  Boot();
  GrowTo(350);
  LogCapture log;
  GateAhead(12, true, 5);
  GateAhead(40, false, 50);
  StartRun();
  Seconds(2.0f);
  EXPECT_EQ(count(), 400);
  EXPECT_EQ(units().childCount(), 400);
  EXPECT_EQ(crowd().CounterTxt->text, "400");
  Seconds(4.0f);  // the +50 gate: already at the ceiling
  EXPECT_EQ(count(), 400);
  EXPECT_EQ(units().childCount(), 400);
  EXPECT_LE(pool().TotalCreated(), 400);
  const auto said = [&log](std::string_view fragment) {
    return std::count_if(log.lines().begin(), log.lines().end(),
                         [fragment](const engine::LogLine& l) { return l.text.find(fragment) != std::string::npos; });
  };
  EXPECT_EQ(said("ChibiManager: the crowd is held at"), 1);
  EXPECT_TRUE(log.Has(LogLevel::Info, "ChibiManager: the crowd is held at 400 units, the unit pool's ceiling"));
  EXPECT_EQ(said("Exceeded recommended max capacity"), 0);
  // Below the ceiling the gates' rule is unchanged: a crowd that shrank grows again normally.
  crowd().CreateChibi(100);
  crowd().CreateChibi(390);
  EXPECT_EQ(count(), 390);
}

TEST_F(ChibiManagerTest, ACountBelowTheUnitsRemovesNoUnitAndAnExhaustedPoolIsReported) {
  Boot();
  GrowTo(10);
  crowd().CreateChibi(4);
  EXPECT_EQ(count(), 4);
  EXPECT_EQ(units().childCount(), 10);
  // Without a pool every missing unit is reported; the count still holds.
  crowd().pool.Reset();
  LogCapture log;
  crowd().CreateChibi(7);
  EXPECT_EQ(count(), 7);
  EXPECT_EQ(units().childCount(), 10);
  crowd().CreateChibi(13);
  int reported = 0;
  for (const auto& line : log.lines())
    reported += line.text == "ChibiManager: Failed to get Chibi from pool (pool exhausted)" ? 1 : 0;
  EXPECT_EQ(reported, 3);
}

TEST_F(ChibiManagerTest, SteeringFollowsTheDragAbsolutelyAndKeepsEveryUnitOnTheRoad) {
  Boot();
  crowd().swipeSensitivity = 1.0f;
  StartRun();
  // One unit: from the centre to the right edge is half the screen, so half a half-width.
  Drag(540, 1080);
  EXPECT_NEAR(crowd().transform().localPosition().x, kW / 2, 1e-4f);
  world->input.MoveTo({270, 900});  // absolute from the press, not per-frame deltas
  Frames(1);
  EXPECT_NEAR(crowd().transform().localPosition().x, -kW / 4, 1e-4f);
  Release();
  const float held = crowd().transform().localPosition().x;
  world->input.MoveTo({1000, 900});  // moving without a press does nothing
  Frames(1);
  EXPECT_EQ(crowd().transform().localPosition().x, held);

  // A wide crowd: the clamp stops its outermost unit at the road's edge, whatever the drag.
  GrowTo(120);
  Seconds(0.6f);
  crowd().swipeSensitivity = 4.0f;
  for (float to : {1080.0f, 0.0f}) {
    Drag(540, to);
    Seconds(0.25f);
    const float x = crowd().transform().localPosition().x;
    EXPECT_NEAR(x, to > 540 ? kW - crowd().maxChibiX : -kW - crowd().minChibiX, 1e-4f);
    EXPECT_LE(WidestUnit(), kW + 1e-3f);
    Release();
  }
}

TEST_F(ChibiManagerTest, NoUnitLeavesTheRoadInAnyFrameWhileTheCrowdReforms) {
  options.hud = false;
  Boot();
  StartRun();
  crowd().swipeSensitivity = 4.0f;
  float widest = 0;
  auto watch = [&](float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / crowdtest::kStep); ++f) {
      Frames(1);
      widest = std::max(widest, WidestUnit());
    }
  };

  // New runners fly out from the centre to slots on the edge, the crowd held against it: the
  // out-back ease must not carry them over.
  GrowTo(120);
  Seconds(0.6f);
  Drag(540, 1080);
  crowd().CreateChibi(400);
  watch(0.6f);
  EXPECT_LE(widest, kW + 1e-3f) << "overshoot on the way out";
  for (Transform* u : units().children()) EXPECT_LE(u->localPosition().x, kW + 1e-4f) << "the slots are kept";
  EXPECT_FLOAT_EQ(crowd().maxChibiX, kW);
  Release();

  // A small crowd narrows (runners died): the steering may not push the runners still on their
  // way in over the edge.
  Boot();
  StartRun();
  crowd().swipeSensitivity = 4.0f;
  GrowTo(14);
  Seconds(0.6f);
  Drag(540, 1080);
  Seconds(0.1f);
  widest = 0;
  for (int i = 0; i < 5; ++i) units().GetChild(1)->GetComponent<game::Chibi>()->killChibi();
  crowd().FormatChibi();
  watch(0.6f);
  EXPECT_LE(widest, kW + 1e-3f) << "a narrowing layout";
  EXPECT_NEAR(crowd().transform().localPosition().x, kW - crowd().maxChibiX, 1e-4f) << "then against the new limit";
  Release();

  // A jumper lands where it took off while the crowd slid away under it, and waits there for the
  // last jumper: steering keeps it on the road too.
  Boot();
  StartRun();
  crowd().swipeSensitivity = 4.0f;
  GrowTo(20);
  Seconds(0.6f);
  int right = 0;
  for (int i = 0; i < units().childCount(); ++i)
    if (units().GetChild(i)->localPosition().x > units().GetChild(right)->localPosition().x) right = i;
  engine::BoxCollider& pad = Trigger("JumpPad", {0, 0, 60}, {1, 0.2f, 1});
  units().GetChild(right)->GetComponent<game::Chibi>()->OnTriggerEnter(pad);
  Drag(540, 0);  // the crowd goes left under the jumper
  Seconds(0.5f);
  units().GetChild(right == 0 ? 1 : 0)->GetComponent<game::Chibi>()->OnTriggerEnter(pad);
  Seconds(0.6f);  // the first has landed, the second is still up
  ASSERT_EQ(crowd().JumpingChibi, 1);
  Release();
  widest = 0;
  Drag(540, 1080);
  watch(0.6f);
  EXPECT_LE(widest, kW + 1e-3f) << "a landed jumper away from its slot";
  EXPECT_EQ(crowd().JumpingChibi, 0);
}

TEST_F(ChibiManagerTest, SteeringWaitsForTheRunAndTheNetwork) {
  Boot();
  crowd().swipeSensitivity = 1.0f;
  Drag(540, 1080);  // before the start: not even the press is recorded
  EXPECT_FALSE(crowd().isTouching);
  EXPECT_EQ(crowd().transform().localPosition().x, 0.0f);
  Release();
  StartRun();
  game().isConnected = false;
  Drag(540, 1080);
  EXPECT_EQ(crowd().transform().localPosition().x, 0.0f);
}

TEST_F(ChibiManagerTest, TheSpiralPutsUnitsBeyondTheEdgeOnTheEdgeFurtherBackAndNoneOffTheRoad) {
  Boot();
  for (int n : {1, 100, 400, 1500}) {
    SCOPED_TRACE(n);
    GrowTo(n);
    Seconds(0.6f);
    EXPECT_LE(WidestUnit(), kW + 1e-4f);
    EXPECT_EQ(units().childCount(), n);
  }
  // Slot by slot: inside the road as the spiral says, past the edge on the edge and pulled back.
  const game::ChibiManager& c = crowd();
  int clamped = 0;
  for (int i = 0; i < units().childCount(); ++i) {
    const Vector3 s = engine::SpiralOffset(i, c.DistanceFactor, c.Radius);
    const Vector3 at = units().GetChild(i)->localPosition();
    if (std::abs(s.x) <= kW) {
      ExpectNear(at, {s.x, 0, s.z}, 1e-3f);
    } else {
      ++clamped;
      ExpectNear(at, {s.x > 0 ? kW : -kW, 0, s.z - (std::abs(s.x) - kW)}, 1e-3f);
    }
  }
  EXPECT_GT(clamped, 100);
  EXPECT_FLOAT_EQ(c.maxChibiX, kW);
  EXPECT_FLOAT_EQ(c.minChibiX, -kW);
}

TEST_F(ChibiManagerTest, TheBoundsAreRightAtOnceWhileTheLayoutWaitsForTheEndOfTheFrame) {
  Boot();
  crowd().CreateChibi(50);
  EXPECT_TRUE(crowd().formationDirty);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 50; ++i) {
    const float x = engine::SpiralOffset(i, crowd().DistanceFactor, crowd().Radius).x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_FLOAT_EQ(crowd().minChibiX, lo);
  EXPECT_FLOAT_EQ(crowd().maxChibiX, hi);
  // Nothing moved yet: every new unit waits at the spiral's centre.
  for (int i = 1; i < 50; ++i) ExpectNear(units().GetChild(i)->localPosition(), {0, 0, 0}, 1e-6f);
  Frames(1);
  EXPECT_FALSE(crowd().formationDirty);
  Seconds(0.5f);
  ExpectNear(units().GetChild(49)->localPosition(), engine::SpiralOffset(49, crowd().DistanceFactor, crowd().Radius));
}

TEST_F(ChibiManagerTest, TheCountReachingZeroOnTheRoadOpensTheFailurePanelOnce) {
  Boot();
  GrowTo(3);
  StartRun();
  crowd().CreateChibi(0);
  EXPECT_FALSE(game().State);
  EXPECT_FALSE(crowd().transform().GetChild(0)->gameObject().activeSelf());
  ASSERT_NE(hud.diedPanel, nullptr);
  EXPECT_TRUE(hud.diedPanel->activeSelf());
  EXPECT_EQ(hud.retryButton->onClick.listenerCount(), 1);
  EXPECT_EQ(crowd().CounterTxt->text, "0");
}

TEST_F(ChibiManagerTest, TheCountReachingZeroAfterTheFinishOpensTheCompletionPanelWithoutACard) {
  Boot();
  GrowTo(3);
  StartRun();
  game().Finish = true;
  LogCapture log;
  crowd().CreateChibi(0);
  EXPECT_FALSE(game().State);
  EXPECT_FALSE(hud.diedPanel->activeSelf());
  EXPECT_TRUE(log.Has(LogLevel::Warning, "UIManager: completedPanel is not set, ShowCompletedPanel(false) opens nothing"));
  EXPECT_TRUE(log.Contains("interstitial"));
}

TEST_F(ChibiManagerTest, TheFinishLineRecordsTheResultOnceAndSwingsTheCamera) {
  Boot();
  GrowTo(130);
  StartRun();
  engine::BoxCollider& finish = Trigger("Finish", {0, 0.5f, 30}, {8, 1, 1});
  crowd().OnTriggerEnter(finish);
  crowd().OnTriggerEnter(finish);
  EXPECT_TRUE(game().Finish);
  EXPECT_EQ(game().Speed, 15.0f);
  EXPECT_EQ(game::AdaptiveHazardDifficulty::LoadHistory(1), "1");  // 130 > 120: a success, recorded once
  game::CameraController& camera = *game::CameraController::TryInstance(*world);
  Seconds(0.5f);
  ExpectNear(camera.transform().position(), camera.FinishView, 1e-3f);
  EXPECT_LT(engine::Angle(camera.transform().rotation(), engine::Quaternion::Euler(6, 0, 0)), 0.01f);
}

TEST_F(ChibiManagerTest, ANewStartIsAPlacementThatFiresNothingOnTheWay) {
  Boot();
  Trigger("Finish", {0, 0.5f, -6}, {8, 1, 0.5f});
  crowd().SetStartZ(-12);
  Frames(2);
  EXPECT_FALSE(game().Finish) << "the crowd was put at its new start, it did not run through the line";
  EXPECT_EQ(crowd().transform().position().z, -12.0f);
  EXPECT_EQ(crowd().originalePos.z, -12.0f);
}

TEST_F(ChibiManagerTest, UpgradingTheTeamSizeAddsAUnitForGoodAndSavesIt) {
  Boot();
  crowd().UpgradeChibiTeamSize();
  EXPECT_EQ(crowd().TeamSize, 2);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(units().childCount(), 2);
  Boot();
  EXPECT_EQ(count(), 2);
}

TEST_F(ChibiManagerTest, AChangeOfRunnerDressesEveryUnitAndPunchesTheCrowdBackToItsScale) {
  Boot();
  GrowTo(12);
  const engine::Sprite* rex = characters->chibiDatas.back().Sprite;
  crowd().ChangeRunner(rex, true);
  for (Transform* u : units().children()) EXPECT_EQ(u->GetComponent<engine::SpriteRenderer>()->sprite, rex);
  EXPECT_EQ(unitTemplate->GetComponent<engine::SpriteRenderer>()->sprite, rex);
  Seconds(0.1f);
  EXPECT_NE(units().localScale(), Vector3::One());
  crowd().ChangeRunner(rex, true);  // a second change kills the first punch, which restores the scale first
  Seconds(0.45f);
  EXPECT_EQ(units().localScale(), Vector3::One());
}

TEST_F(ChibiManagerTest, RestartsAndReloadsGiveEveryUnitBackAndThePoolGrowsOnlyToWhatTheRunsNeeded) {
  Boot();
  int settled = 0;
  for (int run = 0; run < 50; ++run) {
    GrowTo(run % 5 == 0 ? 900 : 40 + run);
    if (run % 2 == 0) {
      game().ReStart();  // the game's own restart
    } else {
      world->LoadScene("Game");  // any reload: the units still come home before the scene goes
    }
    Frames(1);
    ASSERT_EQ(pool().ActiveCount(), 1) << "run " << run;
    ASSERT_EQ(pool().TotalCreated(), pool().AvailableCount() + pool().ActiveCount());
    if (run == 10) settled = pool().TotalCreated();
  }
  EXPECT_EQ(gameLoads, 51);
  // The biggest crowd on loan plus the idle units the top-up keeps beside it, and no more, ever.
  EXPECT_LE(pool().TotalCreated(), 900 + 1000);
  EXPECT_EQ(pool().TotalCreated(), settled) << "the same runs again need no new units";
}
