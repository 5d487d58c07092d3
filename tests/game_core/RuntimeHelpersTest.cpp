/*
 * Exercises the shared runtime helpers: change notification, scene-bound and persistent
 * singletons, cached waits and number text. The notification tests append to shared vectors from
 * inside subscribers, so one comparison checks both who was called and in which order. The
 * singleton tests build a private World, load small scenes into it and read the captured log.
 * World loads requested with LoadScene are followed by RunFrames before anything is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/NumberFormatter.h"
#include "game/core/ObservableProperty.h"
#include "game/core/Singleton.h"
#include "game/core/SingletonPersistent.h"
#include "game/core/YieldInstructionCache.h"

using namespace engine;
using namespace game;

namespace {
// Empty on purpose: each type only gives the singleton template its own instance. The name
// GameManagerLike is also part of the error texts expected below, so renaming it breaks those
// checks.
class GameManagerLike : public Singleton<GameManagerLike> {};
class PoolLike : public SingletonPersistent<PoolLike> {};
}  // namespace

TEST(ObservablePropertyTest, NotifiesOnceAfterARealChangeAndNeverForTheSameValue) {
  ObservableProperty<int> count(5);
  EXPECT_EQ(count.Value(), 5);
  std::vector<int> seen;
  count.Subscribe([&] { seen.push_back(count.Value()); });
  // Pushing the negated value tells the two subscribers apart: 7 then -7 proves subscription
  // order, and that the new value is already stored when they run.
  count.Subscribe([&] { seen.push_back(-count.Value()); });
  count.SetValue(5);
  EXPECT_TRUE(seen.empty());
  count.SetValue(7);
  EXPECT_EQ(seen, (std::vector<int>{7, -7}));
  // A subscriber that sets the value again notifies again, nested.
  ObservableProperty<int> clamp(0);
  int calls = 0;
  clamp.Subscribe([&] {
    ++calls;
    if (clamp.Value() > 10) clamp.SetValue(10);
  });
  // Call 1 sees 50 and sets 10; the nested call 2 sees 10, which is not above the limit, so the
  // recursion ends there.
  clamp.SetValue(50);
  EXPECT_EQ(clamp.Value(), 10);
  EXPECT_EQ(calls, 2);
}

// Subscribers that edit the list while being notified: the removed are not called again, even
// later in the same round; the added wait for the next change.
TEST(ObservablePropertyTest, SubscribersEditedDuringANotificationTakeEffectAtOnceOrNextRound) {
  ObservableProperty<int> count(0);
  std::vector<std::string> calls;
  // The lambdas capture these tokens by reference because Subscribe returns a token only after the
  // lambda has been built.
  ObservableProperty<int>::Token second = 0, late = 0;
  count.Subscribe([&] {
    calls.push_back("first");
    if (count.Value() == 1) count.Unsubscribe(second);  // a later subscriber, removed before its turn
    if (count.Value() == 2) late = count.Subscribe([&] { calls.push_back("late"); });
  });
  second = count.Subscribe([&] { calls.push_back("second"); });
  ObservableProperty<int>::Token self = 0;
  self = count.Subscribe([&] {
    calls.push_back("once");
    count.Unsubscribe(self);  // its own callable is running: it must survive until the round ends
  });
  count.Subscribe([&] { calls.push_back("last"); });
  EXPECT_EQ(count.subscriberCount(), 4u);

  // "first" removes "second" before its turn and "once" removes itself, so four subscribers become
  // two.
  count.SetValue(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "once", "last"}));
  EXPECT_EQ(count.subscriberCount(), 2u);
  calls.clear();
  count.SetValue(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"})) << "one added during a round waits for the next";
  EXPECT_EQ(count.subscriberCount(), 3u);
  calls.clear();
  count.SetValue(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "late"}));
  count.Unsubscribe(late);
  EXPECT_EQ(count.subscriberCount(), 2u);
}

// A nested round (a subscriber setting the value again) that removes a subscriber: the outer
// round does not call it either. And no round copies a subscriber's callable.
TEST(ObservablePropertyTest, NestedRoundsHonourRemovalsAndNothingIsCopied) {
  // Its copy constructor counts and its move constructor does not. Copies made while subscribing
  // are tolerated: the baseline is taken after the last Subscribe.
  struct Counted {
    int* copies;
    std::vector<int>* seen;
    int id;
    Counted(int* c, std::vector<int>* s, int i) : copies(c), seen(s), id(i) {}
    Counted(const Counted& o) : copies(o.copies), seen(o.seen), id(o.id) { ++*copies; }
    Counted(Counted&&) noexcept = default;
    void operator()() const { seen->push_back(id); }
  };
  ObservableProperty<int> value(0);
  int copies = 0;
  std::vector<int> seen;
  ObservableProperty<int>::Token victim = 0;
  value.Subscribe([&] {
    seen.push_back(value.Value() * 100);
    if (value.Value() > 10) {
      value.SetValue(10);  // nested round; its own removal below must hold for the outer round
    } else if (value.Value() == 10) {
      value.Unsubscribe(victim);
    }
  });
  victim = value.Subscribe(Counted(&copies, &seen, 2));
  value.Subscribe(Counted(&copies, &seen, 3));
  const int copiesBefore = copies;
  // The outer round pushes 5000 and sets 10. The nested round pushes 1000, removes the victim and
  // calls id 3. The outer round then resumes, skips the victim and calls id 3 again.
  value.SetValue(50);
  EXPECT_EQ(seen, (std::vector<int>{5000, 1000, 3, 3})) << "the victim is called neither in the nested round nor after it";
  EXPECT_EQ(value.Value(), 10);
  EXPECT_EQ(copies, copiesBefore) << "notifying copied a subscriber";
  EXPECT_EQ(value.subscriberCount(), 2u);
}

TEST(SingletonTest, FindsInactiveComponentsComplainsAboutTwoAndFindsTheNewSceneAfterReload) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  // Captured by reference by the scene builder, so raising it to 2 later makes the next load
  // create two managers.
  int copies = 1;
  world.RegisterScene("Game", [&](World& w, Scene&) {
    for (int i = 0; i < copies; ++i) {
      GameObject& o = w.CreateGameObject("GameManager");
      o.AddComponent<GameManagerLike>();
      o.SetActive(false);
    }
  });
  // The template carries the same component, yet the lookup must neither return it nor count it as
  // a second manager.
  GameObject& tpl = world.CreateTemplate("tpl");
  tpl.AddComponent<GameManagerLike>();
  world.LoadSceneImmediately("Game");
  {
    LogCapture log;
    GameManagerLike* first = GameManagerLike::Instance(world);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->gameObject().isTemplate());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
  // The Ref turns false once its object is destroyed but still gives the old id, which a raw
  // pointer could not do.
  Ref<GameManagerLike> before(GameManagerLike::Instance(world));
  copies = 2;
  world.LoadScene("Game");
  world.RunFrames(1);
  LogCapture log;
  GameManagerLike* after = GameManagerLike::Instance(world);
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(before) << "the old scene's manager is gone";
  EXPECT_NE(after->id(), before.id());
  EXPECT_TRUE(log.Has(LogLevel::Error, "There is more than one GameManagerLike in the scene."));
  log.Clear();
  EXPECT_EQ(GameManagerLike::Instance(world), after);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no search while the kept one lives";
}

TEST(SingletonTest, MissingInstanceLogsEveryAccess) {
  World world;
  LogCapture log;
  // A failed lookup is not remembered: two accesses give two errors.
  EXPECT_EQ(GameManagerLike::Instance(world), nullptr);
  EXPECT_EQ(GameManagerLike::Instance(world), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Could not find GameManagerLike in the scene."));
}

TEST(SingletonPersistentTest, FirstWinsSurvivesLoadsAndADuplicateDestroysItsObject) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  world.RegisterScene("A", [](World& w, Scene&) { w.CreateGameObject("pool").AddComponent<PoolLike>(); });
  world.LoadSceneImmediately("A");
  PoolLike* first = PoolLike::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().scene(), &world.persistentScene());
  // This load builds a second PoolLike beside the surviving one. The newcomer must go, leaving the
  // same pointer and a single object.
  world.LoadScene("A");
  world.RunFrames(2);
  EXPECT_EQ(PoolLike::Instance(), first);
  std::vector<PoolLike*> all;
  world.FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u);
}

TEST(YieldInstructionCacheTest, SameExactDurationSharesOneObject) {
  // Addresses are compared, not durations, since sharing the object is the point.
  EXPECT_EQ(&YieldInstructionCache::WaitForSeconds(0.5f), &YieldInstructionCache::WaitForSeconds(0.5f));
  EXPECT_NE(&YieldInstructionCache::WaitForSeconds(0.5f), &YieldInstructionCache::WaitForSeconds(0.50001f));
  EXPECT_EQ(YieldInstructionCache::WaitForSeconds(2.0f).seconds, 2.0f);
}

TEST(NumberFormatterTest, Table) {
  // Thousands are the largest unit, so 2500000 gives "2500.0K", and negative numbers are not
  // shortened: -1500 stays "-1500".
  const std::pair<float, const char*> cases[] = {
      {999.4f, "999"}, {1000, "1.0K"}, {1234, "1.2K"}, {2500000, "2500.0K"}, {-1500, "-1500"}, {0, "0"}};
  for (auto [n, text] : cases) EXPECT_EQ(NumberFormatter::FormatNumber(n), text) << n;
  EXPECT_EQ(Format::UpToTwoDecimals(2.5), "2.5");
  EXPECT_EQ(Format::UpToTwoDecimals(3.0), "3");
  EXPECT_EQ(Format::UpToTwoDecimals(12.345678), "12.35");
  EXPECT_EQ(Format::OneDecimal(65.0), "65.0");
  EXPECT_EQ(Format::TwoDigits(7), "07");
  EXPECT_EQ(Format::ShortestFloat(20780.0f), "20780");
}
