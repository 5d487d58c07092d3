// Sequences: append, join, intervals, callbacks, nested completions, targets, restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestWorld.h"

namespace engine::testing {
namespace {

using tween_sequence = TweenTest;

// The card sequence: scale 0–0.3 s; scale 0.3–0.6 s joined with a move 0.3–0.8 s; a callback at
// 0.8 s; a move 0.8–1.3 s. Total 1.3 s.
class tween_sequence_card : public TweenTest {
 protected:
  tween_sequence_card() {
    card.SetLocalScale({1, 1, 1});
    card.SetPosition({0, 0, 0});
    seq = tweens().NewSequence(card);
    // Join puts the move at 0.3 s beside the second scale, which it outlasts by 0.2 s. What is
    // appended next waits for the longer of the two, so the callback and the last move land at 0.3
    // + 0.5 = 0.8 s and the total is 1.3 s.
    seq.Append(DOScale(card, Vector3{1.2f, 0.8f, 1}, 0.3f).SetEase(Ease::Linear))
        .Append(DOScale(card, 1.0f, 0.3f).SetEase(Ease::Linear))
        .Join(DOMove(card, {0, 3, 0}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([this] { calledAt.push_back(static_cast<float>(world.time.time)); })
        .Append(DOMove(card, {0, 0, -5}, 0.5f).SetEase(Ease::Linear))
        .OnComplete([this] { completedAt = static_cast<float>(world.time.time); });
  }
  // Set up before the constructor body runs, which needs it; the world it is spawned into belongs
  // to the base class and so exists already.
  Transform& card = Spawn("card");
  Sequence seq;
  std::vector<float> calledAt;
  float completedAt = -1;
};

TEST_F(tween_sequence_card, TimingMatchesTheTimeline) {
  EXPECT_NEAR(seq.Duration(), 1.3f, 1e-6f);
  Run(0.15f);
  ExpectNear(card.localScale(), {1.1f, 0.9f, 1});
  ExpectNear(card.position(), {0, 0, 0});  // the joined move has not started
  Run(0.15f);  // 0.3 s
  ExpectNear(card.localScale(), {1.2f, 0.8f, 1}, 2e-3f);
  Run(0.15f);  // 0.45 s: second scale half way, move 0.15/0.5 of the way up
  ExpectNear(card.localScale(), {1.1f, 0.9f, 1}, 2e-3f);
  ExpectNear(card.position(), {0, 0.9f, 0}, 2e-2f);
  Run(0.15f);  // 0.6 s: scale done, move goes on
  ExpectNear(card.localScale(), {1, 1, 1}, 2e-3f);
  ExpectNear(card.position(), {0, 1.8f, 0}, 2e-2f);
  EXPECT_TRUE(calledAt.empty());
  Run(0.2f);  // 0.8 s
  // The 48 frames so far add up to 0.8 s, but the float sum may fall just short of it. One more
  // frame makes sure the callback is due, hence the tolerance of 1.5 frames on its time.
  world.RunFrames(1);
  ASSERT_EQ(calledAt.size(), 1u);
  EXPECT_NEAR(calledAt[0], 0.8f, 1.5f * kStep);
  Run(0.25f);  // 1.0667 s: the last move 0.2667/0.5 of the way from (0,3,0) to (0,0,-5)
  ExpectNear(card.position(), Lerp(Vector3{0, 3, 0}, Vector3{0, 0, -5}, 0.2667f / 0.5f), 0.05f);
  EXPECT_LT(completedAt, 0);
  Run(0.3f);
  EXPECT_NEAR(completedAt, 1.3f, 1.5f * kStep);
  EXPECT_EQ(calledAt.size(), 1u);
  EXPECT_EQ(card.position(), Vector3(0, 0, -5));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(tween_sequence_card, KillByTheCardReachesTheSequence) {
  Run(0.5f);
  // The count is 1 although four nested tweens also act on this card: only the sequence, created
  // with the card as its target, is matched.
  EXPECT_EQ(tweens().KillTweensOf(card), 1);
  EXPECT_FALSE(seq.IsActive());
  Run(1.0f);
  EXPECT_TRUE(calledAt.empty());
  EXPECT_LT(completedAt, 0);
}

TEST_F(tween_sequence, JoinStartsWithTheLastAppendOrInterval) {
  Transform& a = Spawn("a");
  Transform& b = Spawn("b");
  Sequence s = tweens().NewSequence();
  // The interval spans 1.0 to 1.5 s and b starts with it, not after it, so b runs from 1.0 to 2.0
  // s and sets the duration. At 1.5 s it is half way.
  s.Append(DOLocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear)).AppendInterval(0.5f).Join(DOLocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear));
  EXPECT_NEAR(s.Duration(), 2.0f, 1e-6f);
  Run(1.5f);
  EXPECT_NEAR(b.localPosition().x, 0.5f, 2e-3f);
}

TEST_F(tween_sequence, NestedTweenKeepsItsOwnOnComplete) {
  // The super jump: a scale tween inside the sequence starts a separate shrink when it completes.
  Transform& unit = Spawn("unit");
  std::vector<std::string> events;
  Sequence s = tweens().NewSequence(unit);
  s.Append(DOJump(unit, {0, 0, 10}, 5, 1, 2.3f).SetEase(Ease::Flash))
      .Join(DOScale(unit, 2.0f, 1.0f).SetEase(Ease::InOutSine).OnComplete([&] {
        events.push_back("grown");
        // Created inside the callback and not added to s, so it runs on its own: from about 1.0 s
        // it waits 0.3 s, shrinks for 0.6 s and is done near 1.9 s, before the 2.3 s jump lands.
        DOScale(unit, 0.0f, 0.6f).SetDelay(0.3f).SetEase(Ease::InExpo).OnComplete([&] { events.push_back("shrunk"); });
      }))
      .OnComplete([&] { events.push_back("landed"); });
  Run(1.05f);
  ASSERT_EQ(events, std::vector<std::string>{"grown"});
  EXPECT_EQ(unit.localScale(), Vector3(2, 2, 2));
  Run(0.2f);
  ExpectNear(unit.localScale(), {2, 2, 2});  // the shrink's delay
  Run(0.7f);
  EXPECT_EQ(unit.localScale(), Vector3(0, 0, 0));
  Run(0.4f);
  EXPECT_EQ(events, (std::vector<std::string>{"grown", "shrunk", "landed"}));
  EXPECT_EQ(unit.position(), Vector3(0, 0, 10));
}

TEST_F(tween_sequence, OnKillFiresAtNaturalEndAndOnKill) {
  Transform& t = Spawn();
  int kills = 0, completes = 0;
  Sequence s = tweens().NewSequence();
  s.Append(DOLocalMoveX(t, 1, 0.2f)).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Run(0.5f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  // The sequence has already ended, so killing it again must not run OnKill a second time.
  s.Kill();
  EXPECT_EQ(kills, 1);

  Sequence s2 = tweens().NewSequence();
  s2.Append(DOLocalMoveX(t, 2, 1.0f)).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Run(0.5f);
  s2.Kill();
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(completes, 1);
}

TEST_F(tween_sequence, RestartPlaysFromTheBeginning) {
  Transform& t = Spawn();
  t.SetLocalScale({1, 1, 1});
  int completes = 0;
  Sequence s = tweens().NewSequence(t);
  s.Append(DOScaleY(t, 2.0f, 1.0f).SetEase(Ease::Linear)).Append(DOScaleY(t, 0.5f, 1.0f).SetEase(Ease::Linear));
  s.OnComplete([&] { ++completes; });
  Run(1.5f);
  EXPECT_NEAR(t.localScale().y, 1.25f, 1e-2f);
  s.Restart();
  EXPECT_NEAR(t.localScale().y, 1.0f, 1e-5f);  // rewound at once to the captured start
  Run(0.5f);
  EXPECT_NEAR(t.localScale().y, 1.5f, 1e-2f);
  Run(1.6f);
  // The first pass was cut off at 1.5 of its 2 s, so only the pass after the restart, given 2.1 s,
  // completes.
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t.localScale().y, 0.5f);
}

TEST_F(tween_sequence, CallbacksAtTimeZeroFireEveryLoop) {
  int calls = 0;
  Sequence s = tweens().NewSequence();
  // The callback sits at the start of each 0.5 s loop and fires at 0, 0.5 and 1.0 s. Reaching the
  // end at 1.5 s starts no fourth loop, so the count stays at 3.
  s.AppendCallback([&] { ++calls; }).AppendInterval(0.5f).SetLoops(3);
  Run(0.1f);
  EXPECT_EQ(calls, 1);
  Run(1.5f);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(tween_sequence, BuildingIsRefusedOnceItPlays) {
  LogCapture log;
  Transform& t = Spawn();
  Sequence s = tweens().NewSequence();
  s.Append(DOLocalMoveX(t, 1, 1));
  world.RunFrames(1);
  Tween late = DOLocalMoveY(t, 1, 1);
  s.Append(late);
  EXPECT_TRUE(log.Contains("cannot be changed once it has started"));
  EXPECT_NEAR(s.Duration(), 1.0f, 1e-6f);
  // The refused tween plays on its own.
  Run(1.1f);
  EXPECT_EQ(t.localPosition().y, 1.0f);
}

TEST_F(tween_sequence, NestedTweensAreNotReachedByTarget) {
  Transform& t = Spawn();
  Sequence s = tweens().NewSequence();
  Tween inner = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear);
  s.Append(inner);
  // Neither call finds anything: the tween now belongs to the sequence, and the sequence was
  // created without a target. The value at 0.5 s below shows that the tween was not paused either.
  EXPECT_EQ(tweens().KillTweensOf(t), 0);
  EXPECT_EQ(tweens().PauseTweensOf(t), 0);
  Run(0.5f);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 2e-3f);
  EXPECT_TRUE(inner.IsActive());
  s.Kill();
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(tween_sequence, NestedTweenDelayCountsInItsSpan) {
  Transform& t = Spawn();
  Sequence s = tweens().NewSequence();
  // The delay makes the span 1.5 s: x is still exactly 0 at 0.4 s, and at 1.0 s it is 0.5 s into
  // its 1 s move.
  s.Append(DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f));
  EXPECT_NEAR(s.Duration(), 1.5f, 1e-6f);
  Run(0.4f);
  EXPECT_EQ(t.localPosition().x, 0.0f);
  Run(0.6f);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 2e-3f);
}

}  // namespace
}  // namespace engine::testing
