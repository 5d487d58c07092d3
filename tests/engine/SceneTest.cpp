/*
 * Drives scene loading in a World through small builder functions and checks the order of
 * everything that follows. Probe components write each lifecycle call into a journal shared
 * through a global pointer, while load and unload handlers fill local lists. The fixture points
 * that global at its own journal and registers two scenes before each test. A test then loads a
 * scene, runs frames, and compares the exact sequence, clearing the journal between phases so that
 * each comparison covers one step only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

// Probe callbacks dereference this without a null check, so SetUp has to set it before a scene
// with probes is loaded.
std::vector<std::string>* gJournal = nullptr;

// Reads label when a callback runs. Builders can therefore set it after AddComponent, which works
// because a loading scene holds back Awake until its builder has returned.
struct Probe : Behaviour<Probe> {
  std::string label;
  void Awake() override { gJournal->push_back(label + ".Awake"); }
  void OnEnable() override { gJournal->push_back(label + ".OnEnable"); }
  void Start() override { gJournal->push_back(label + ".Start"); }
  void OnDestroy() override { gJournal->push_back(label + ".OnDestroy"); }
};

// Moves its object to the persistent scene from inside Awake, while the scene is still waking its
// objects. The Boot test below takes the other route and does it in the builder.
struct Keeper : Behaviour<Keeper> {
  void Awake() override { world().DontDestroyOnLoad(gameObject()); }
};

struct SceneTest : ::testing::Test {
  std::vector<std::string> journal;  // before the world: its teardown still writes OnDestroy lines
  World world;
  void SetUp() override {
    gJournal = &journal;
    world.time.fixedStep = 1.0f / 60.0f;
    // Registration order gives the build index: Loading is 0 and Game is 1, which is what
    // LoadSceneAsync(1) relies on.
    world.RegisterScene("Loading", [](World& w, Scene&) {
      GameObject& keep = w.CreateGameObject("Persistent");
      keep.AddComponent<Keeper>();
      keep.AddComponent<Probe>().label = "keep";
      w.CreateGameObject("loader").AddComponent<Probe>().label = "loader";
    });
    world.RegisterScene("Game", [](World& w, Scene&) {
      // Two objects: each Awake must already see the other object exist.
      w.CreateGameObject("first").AddComponent<Probe>().label = "first";
      w.CreateGameObject("second").AddComponent<Probe>().label = "second";
    });
  }
};

}  // namespace

TEST_F(SceneTest, AllAwakesOfALoadingSceneRunBeforeAnyStartAndPersistentObjectsSurvive) {
  world.LoadSceneImmediately("Loading");
  EXPECT_EQ(world.GetActiveScene().name(), "Loading");
  EXPECT_EQ(world.GetActiveScene().buildIndex(), 0);
  // Lets the Loading probes write their Start lines now, so that clearing the journal leaves only
  // what the scene switch writes.
  world.RunFrames(1);
  journal.clear();

  std::vector<std::string> loaded, unloaded;
  world.AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
  world.AddSceneUnloaded([&](Scene& s) { unloaded.push_back(s.name()); });
  // Only queues the load; the switch happens in the next frame. That frame destroys the old
  // scene's objects and wakes the new ones, but their Start calls wait for the frame after. The
  // absence of any "keep" line shows that the persistent object was neither destroyed nor woken
  // again.
  world.LoadScene("Game");
  world.RunFrames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"loader.OnDestroy", "first.Awake", "first.OnEnable", "second.Awake",
                                               "second.OnEnable"}));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Game"}));
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Loading"}));
  journal.clear();
  world.RunFrames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"first.Start", "second.Start"}));
  ASSERT_NE(world.Find("Persistent"), nullptr);
  EXPECT_EQ(world.Find("Persistent")->scene(), &world.persistentScene());
  EXPECT_EQ(world.Find("loader"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  world.LoadSceneImmediately("Loading");
  world.application.backgroundLoadFrames = 4;
  auto op = world.LoadSceneAsync(1);
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  world.RunFrames(2);
  // Progress climbs to 0.9 over the 4 background frames, so 2 frames give 0.9 * 2 / 4 = 0.45.
  EXPECT_NEAR(op->progress(), 0.45f, 1e-5f);
  world.RunFrames(10);
  EXPECT_NEAR(op->progress(), 0.9f, 1e-5f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(world.GetActiveScene().name(), "Loading");
  op->allowSceneActivation = true;
  world.RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world.GetActiveScene().name(), "Game");
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithALogLine) {
  // Has to exist before the two bad requests, one by name and one by an index past the registered
  // scenes, as each is expected to log one error.
  LogCapture log;
  world.LoadScene("Nowhere");
  EXPECT_EQ(world.LoadSceneAsync(7), nullptr);
  world.RunFrames(1);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(SceneTest, LookupsSkipTemplatesAndFindInactiveOnlyWhenAsked) {
  world.LoadSceneImmediately("Game");
  GameObject& tpl = world.CreateTemplate("tpl");
  tpl.AddComponent<Probe>().label = "tpl";
  std::vector<Probe*> all;
  // Passing true includes inactive objects, yet only the two scene probes are found; the
  // template's probe stays out even then.
  world.FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 2u);
  world.Find("second")->SetActive(false);
  std::vector<Probe*> active;
  world.FindObjectsOfType(active, false);
  EXPECT_EQ(active.size(), 1u);
  EXPECT_EQ(world.Find("second"), nullptr) << "name lookups see active objects only";
  EXPECT_EQ(world.Find("tpl"), nullptr);
  tpl.tag = "Gate";
  world.Find("first")->tag = "Gate";
  std::vector<GameObject*> gates;
  world.FindGameObjectsWithTag("Gate", gates);
  // An assertion, not an expectation, because the next line reads gates[0]. Two objects carry the
  // tag, but the template is skipped.
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(world.FindWithTag("Gate"), gates[0]);
  EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
}

TEST_F(SceneTest, HandlersUnsubscribedDuringANotificationAreNotCalled) {
  std::vector<std::string> calls;
  // Declared ahead of the handlers because the first handler captures the second one's token by
  // reference and reads it only when called, after the real token has been assigned.
  EventToken second = 0, unloadSecond = 0;
  world.AddSceneLoaded([&](Scene&, LoadSceneMode) {
    calls.push_back("loaded 1");
    world.RemoveSceneLoaded(second);
  });
  second = world.AddSceneLoaded([&](Scene&, LoadSceneMode) { calls.push_back("loaded 2"); });
  world.AddSceneUnloaded([&](Scene&) {
    calls.push_back("unloaded 1");
    world.RemoveSceneUnloaded(unloadSecond);
  });
  unloadSecond = world.AddSceneUnloaded([&](Scene&) { calls.push_back("unloaded 2"); });
  world.LoadSceneImmediately("Game");  // unloads the untitled start-up scene, then loads
  EXPECT_EQ(calls, (std::vector<std::string>{"unloaded 1", "loaded 1"}));
}

TEST_F(SceneTest, AnObjectKeptByItsBuilderWakesWithTheScene) {
  world.RegisterScene("Boot", [](World& w, Scene&) {
    GameObject& services = w.CreateGameObject("services");
    services.AddComponent<Probe>().label = "services";
    // The object leaves the scene before anything in it has been woken. It must still get Awake,
    // OnEnable and Start, each exactly once.
    w.DontDestroyOnLoad(services);
  });
  world.LoadSceneImmediately("Boot");
  world.RunFrames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"services.Awake", "services.OnEnable", "services.Start"}));
  GameObject* services = world.Find("services");
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->scene(), &world.persistentScene());
}
