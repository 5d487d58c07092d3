// Lifecycle and contact callbacks that destroy, deactivate or move objects while the engine is
// still walking over them. Each case must leave the world consistent and call nothing that is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

std::vector<std::string>* gLog = nullptr;

enum class Hook { Awake, OnEnable, OnDisable, OnTriggerEnter };

// Runs `action` from one chosen hook, once. The second component on the same object records what
// reaches it afterwards, so a call into a destroyed or re-enabled neighbour shows up.
struct Actor : Behaviour<Actor> {
  Hook hook = Hook::Awake;
  std::function<void(Actor&)> action;
  void Fire(Hook h) {
    if (h != hook || !action) return;
    auto a = std::move(action);
    action = nullptr;
    a(*this);
  }
  void Awake() override { Fire(Hook::Awake); }
  void OnEnable() override { Fire(Hook::OnEnable); }
  void OnDisable() override { Fire(Hook::OnDisable); }
  void OnTriggerEnter(Collider&) override { Fire(Hook::OnTriggerEnter); }
};

struct Witness : Behaviour<Witness> {
  explicit Witness(std::string_view l) : label(l) {}
  std::string label;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnTriggerEnter(Collider& other) override { Note("Enter:", other.gameObject().name); }
  void Note(std::string_view hook, std::string_view about = {}) {
    std::string line = label;
    line += '.';
    line += hook;
    line += about;
    gLog->push_back(std::move(line));
  }
};

// Hands a sibling over to another parent when destroyed, as a crowd gives its units back to a pool.
struct HandOver : Behaviour<HandOver> {
  Ref<Transform> sibling;
  Ref<Transform> to;
  void OnDestroy() override {
    if (sibling && to) sibling->SetParent(to.get(), false);
  }
};

struct CallbackEditsTest : ::testing::Test {
  std::vector<std::string> log;  // before the world: its teardown still writes lines
  World world;
  void SetUp() override {
    gLog = &log;
    world.time.fixedStep = 1.0f / 60.0f;
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(CallbackEditsTest, AnObjectDestroyedOrDeactivatedByItsOwnCallbackStopsGettingCalls) {
  struct Row {
    const char* name;
    Hook hook;
    bool destroy;    // DestroyImmediate; otherwise SetActive(false)
    Lines expected;  // what the witness beside the actor saw, up to one frame later
  };
  const Row rows[] = {
      {"destroyed in Awake", Hook::Awake, true, {"w.Awake", "w.OnEnable", "w.OnDisable", "w.OnDestroy"}},
      {"destroyed in OnEnable", Hook::OnEnable, true, {"w.Awake", "w.OnEnable", "w.OnDisable", "w.OnDestroy"}},
      {"deactivated in Awake", Hook::Awake, false, {"w.Awake", "w.OnEnable", "w.OnDisable"}},
      {"destroyed in OnDisable", Hook::OnDisable, true, {"w.Awake", "w.OnEnable", "w.Start", "w.OnDisable", "w.OnDestroy"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log.clear();
    // Built inactive, so the activation walk below is the one the callback edits.
    GameObject& o = world.CreateGameObject("o");
    o.SetActive(false);
    o.AddComponent<Witness>("w");
    Actor& actor = o.AddComponent<Actor>();
    actor.hook = row.hook;
    const bool destroy = row.destroy;
    actor.action = [destroy](Actor& a) {
      if (destroy) {
        a.world().DestroyImmediate(&a.gameObject());
      } else {
        a.gameObject().SetActive(false);
      }
    };
    Ref<GameObject> ref(o);
    o.SetActive(true);
    world.RunFrames(1);
    if (row.hook == Hook::OnDisable) {
      ASSERT_TRUE(ref);
      ref->SetActive(false);
      world.RunFrames(1);
    }
    EXPECT_EQ(log, row.expected);
    EXPECT_EQ(static_cast<bool>(ref), !destroy);
    if (ref) world.DestroyImmediate(ref.get());
  }
}

TEST_F(CallbackEditsTest, DisableThatReactivatesItsObjectLeavesTheOtherComponentsEnabled) {
  GameObject& o = world.CreateGameObject("o");
  Actor& actor = o.AddComponent<Actor>();
  o.AddComponent<Witness>("w");
  actor.hook = Hook::OnDisable;
  actor.action = [](Actor& a) { a.gameObject().SetActive(true); };
  world.RunFrames(1);
  log.clear();
  o.SetActive(false);
  EXPECT_TRUE(o.activeInHierarchy());
  EXPECT_TRUE(log.empty()) << "the witness was never disabled, so it gets no OnDisable";
  o.SetActive(false);
  EXPECT_EQ(log, (Lines{"w.OnDisable"})) << "a later deactivation still reaches it";
}

TEST_F(CallbackEditsTest, ContactCallbackThatDestroysEitherSideAtOnceEndsThatContact) {
  for (const bool destroySelf : {true, false}) {
    SCOPED_TRACE(destroySelf ? "destroys its own object" : "destroys the other object");
    log.clear();
    GameObject& hazard = world.CreateGameObject("hazard");
    hazard.AddComponent<BoxCollider>().size = {2, 2, 2};
    hazard.AddComponent<Witness>("hazard");
    GameObject& unit = world.CreateGameObject("unit");
    unit.AddComponent<SphereCollider>().radius = 0.5f;
    Actor& actor = unit.AddComponent<Actor>();
    unit.AddComponent<Witness>("unit");
    actor.hook = Hook::OnTriggerEnter;
    Ref<GameObject> victim(destroySelf ? &unit : &hazard);
    actor.action = [victim](Actor& a) { a.world().DestroyImmediate(victim.get()); };
    world.RunFrames(1);
    // The actor comes before the unit's witness: once either side is gone nothing more is delivered.
    EXPECT_EQ(std::count(log.begin(), log.end(), "unit.Enter:hazard"), 0);
    EXPECT_FALSE(victim);
    for (GameObject* o : {world.Find("hazard"), world.Find("unit")})
      if (o) world.DestroyImmediate(o);
  }
}

TEST_F(CallbackEditsTest, OnDestroyThatMovesASiblingOutSavesItAndDestroysTheRest) {
  GameObject& pool = world.CreateGameObject("pool");
  GameObject& crowd = world.CreateGameObject("crowd");
  GameObject& a = world.CreateGameObject("a", crowd.transform());
  GameObject& b = world.CreateGameObject("b", crowd.transform());
  GameObject& c = world.CreateGameObject("c", crowd.transform());
  b.AddComponent<Witness>("b");
  // Children go last to first: c hands a over while b is still waiting its turn.
  HandOver& h = c.AddComponent<HandOver>();
  h.sibling = &a.transform();
  h.to = &pool.transform();
  Ref<GameObject> ra(a), rb(b), rc(c);

  world.DestroyImmediate(&crowd);

  EXPECT_TRUE(ra);
  EXPECT_EQ(a.transform().parent(), &pool.transform());
  EXPECT_EQ(pool.transform().childCount(), 1);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(rc);
  EXPECT_NE(std::find(log.begin(), log.end(), "b.OnDestroy"), log.end());
}
