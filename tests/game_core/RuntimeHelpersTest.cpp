#include <gtest/gtest.h>

#include "game/core/NumberFormatter.h"
#include "game/core/ObservableProperty.h"
#include "game/core/Singleton.h"
#include "game/core/SingletonPersistent.h"
#include "game/core/YieldInstructionCache.h"

using namespace engine;
using namespace game;

namespace {
class GameManagerLike : public Singleton<GameManagerLike> {};
class PoolLike : public SingletonPersistent<PoolLike> {};
}  // namespace

TEST(ObservablePropertyTest, NotifiesOnceAfterARealChangeAndNeverForTheSameValue) {
  ObservableProperty<int> count(5);
  EXPECT_EQ(count.Value(), 5);
  std::vector<int> seen;
  count.Subscribe([&] { seen.push_back(count.Value()); });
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
  clamp.SetValue(50);
  EXPECT_EQ(clamp.Value(), 10);
  EXPECT_EQ(calls, 2);
}

TEST(SingletonTest, FindsInactiveComponentsComplainsAboutTwoAndFindsTheNewSceneAfterReload) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  int copies = 1;
  world.RegisterScene("Game", [&](World& w, Scene&) {
    for (int i = 0; i < copies; ++i) {
      GameObject& o = w.CreateGameObject("GameManager");
      o.AddComponent<GameManagerLike>();
      o.SetActive(false);
    }
  });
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
  world.LoadScene("A");
  world.RunFrames(2);
  EXPECT_EQ(PoolLike::Instance(), first);
  std::vector<PoolLike*> all;
  world.FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u);
}

TEST(YieldInstructionCacheTest, SameExactDurationSharesOneObject) {
  EXPECT_EQ(&YieldInstructionCache::WaitForSeconds(0.5f), &YieldInstructionCache::WaitForSeconds(0.5f));
  EXPECT_NE(&YieldInstructionCache::WaitForSeconds(0.5f), &YieldInstructionCache::WaitForSeconds(0.50001f));
  EXPECT_EQ(YieldInstructionCache::WaitForSeconds(2.0f).seconds, 2.0f);
}

TEST(NumberFormatterTest, Table) {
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
