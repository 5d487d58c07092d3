/*
 * Pins down when and in what order component hooks run by comparing a recorded list of calls with
 * an exact expected one. A test builds objects in a World, acts on them or steps frames with
 * RunFrames, then drains the journal with Take, so a comparison covers just what happened since
 * the last drain. Recorders reach the journal through one file-wide pointer, which has to be set
 * before the first of them wakes. Small components declared inside some tests change the world
 * from their own Update, while it is still walking its components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

// Records every lifecycle call as "<object>.<Hook>" in a shared journal.
struct Journal {
  std::vector<std::string> calls;
  void Add(const std::string& s) { calls.push_back(s); }
};

// Components added to an active object wake inside AddComponent, so the journal is set up front.
Journal* gJournal = nullptr;

class Recorder : public Behaviour<Recorder> {
 public:
  // Set by AddRecorder after AddComponent has returned, so on an active object Awake and OnEnable
  // run while this is still 0. Start and the update phases see the final value.
  int order = 0;
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  int ExecutionOrder() const override { return order; }

 private:
  // Logs the object's current name. A copy keeps the name of its template, which is why the tests
  // look for "T.Awake" after instantiating T.
  void Log(const char* hook) { gJournal->Add(gameObject().name + "." + hook); }
};

// Points gJournal at j before AddComponent, because on an active object that call already logs
// Awake and OnEnable through the pointer.
Recorder& AddRecorder(GameObject& o, Journal& j, int order = 0) {
  gJournal = &j;
  Recorder& r = o.AddComponent<Recorder>();
  r.order = order;
  return r;
}

struct LifecycleTest : ::testing::Test {
  Journal journal;  // before the world: its teardown still writes OnDestroy lines
  World world;
  void SetUp() override {
    world.time.fixedStep = 1.0f / 60.0f;
    // Each test gets a new fixture, so the pointer left by the previous test would lead to a
    // journal that is gone.
    gJournal = &journal;
  }
  // Moves the calls out and leaves an empty list in one step. Some tests call it and ignore the
  // result, to drop the lines produced while setting up.
  std::vector<std::string> Take() { return std::exchange(journal.calls, {}); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, ThreeLevelTreeFromTemplateWakesParentFirstAndStartsNextFrame) {
  GameObject& tpl = world.CreateTemplate("A");
  AddRecorder(tpl, journal);
  GameObject& b = world.CreateTemplateChild("B", tpl.transform());
  AddRecorder(b, journal);
  GameObject& c = world.CreateTemplateChild("C", b.transform());
  AddRecorder(c, journal);
  EXPECT_TRUE(Take().empty()) << "templates never wake";

  // The copy wakes before Instantiate returns, object by object from the root down: A gets both
  // Awake and OnEnable before B gets its first hook.
  world.Instantiate(tpl);
  EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"}));

  // A frame goes phase by phase across all objects: the last Start comes before the first Update,
  // and the last Update before the first LateUpdate.
  world.RunFrames(1);
  EXPECT_EQ(Take(), (Calls{"A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update", "A.LateUpdate",
                           "B.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeIsDeferredUnderAnInactiveParentUntilActivation) {
  GameObject& parent = world.CreateGameObject("P");
  parent.SetActive(false);
  GameObject& tpl = world.CreateTemplate("T");
  AddRecorder(tpl, journal);

  // The copy is born under an inactive parent, so even Awake is held back, unlike for a copy made
  // at the top level.
  GameObject& copy = world.Instantiate(tpl, &parent.transform());
  EXPECT_TRUE(Take().empty());
  // Found by lookups although it never ran Awake.
  EXPECT_EQ(world.FindObjectOfType<Recorder>(true), copy.GetComponent<Recorder>());
  EXPECT_EQ(world.FindObjectOfType<Recorder>(false), nullptr);

  // Passing frames do not wake the copy. Activating P does, and the hooks have run by the time
  // SetActive returns.
  world.RunFrames(2);
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Calls{"T.Awake", "T.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatedBeforeFirstFrameStartsOnlyWhenActiveAgain) {
  GameObject& o = world.CreateGameObject("O");
  AddRecorder(o, journal);
  // The recorder woke when it was added to the active object, so this adds just OnDisable and
  // leaves Start still owed.
  o.SetActive(false);
  EXPECT_EQ(Take(), (Calls{"O.Awake", "O.OnEnable", "O.OnDisable"}));
  world.RunFrames(3);
  EXPECT_TRUE(Take().empty()) << "no Start while inactive";
  // Awake is not repeated on reactivation. OnEnable comes at once, while the owed Start waits for
  // the next frame.
  o.SetActive(true);
  EXPECT_EQ(Take(), (Calls{"O.OnEnable"}));
  world.RunFrames(1);
  EXPECT_EQ(Take(), (Calls{"O.Start", "O.Update", "O.LateUpdate"}));
  // Switched off and on between two frames: both hooks run at once, and the next frame goes
  // straight to Update.
  o.SetActive(false);
  o.SetActive(true);
  world.RunFrames(1);
  EXPECT_EQ(Take(), (Calls{"O.OnDisable", "O.OnEnable", "O.Update", "O.LateUpdate"})) << "Start runs once";
}

TEST_F(LifecycleTest, ExecutionOrderDecidesStartAndUpdateOrderThenCreationOrder) {
  GameObject& a = world.CreateGameObject("late");
  // Creation order is late, first, second with orders 10, -5, 0. Sorted ascending that gives -5,
  // 0, 10, so "first" leads and "late" closes each of the three phases.
  AddRecorder(a, journal, 10);
  GameObject& b = world.CreateGameObject("first");
  AddRecorder(b, journal, -5);
  GameObject& c = world.CreateGameObject("second");
  AddRecorder(c, journal, 0);
  Take();
  world.RunFrames(1);
  EXPECT_EQ(Take(), (Calls{"first.Start", "second.Start", "late.Start", "first.Update", "second.Update", "late.Update",
                           "first.LateUpdate", "second.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButGetsNoEnableOrUpdate) {
  GameObject& tpl = world.CreateTemplate("T");
  Recorder& r = AddRecorder(tpl, journal);
  // Set on the template before copying, and the copy takes it over: it gets Awake from its active
  // object but no OnEnable.
  r.SetEnabled(false);
  GameObject& copy = world.Instantiate(tpl);
  EXPECT_EQ(Take(), (Calls{"T.Awake"}));
  world.RunFrames(1);
  EXPECT_TRUE(Take().empty());
  copy.GetComponent<Recorder>()->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"T.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRunsChildrenFirst) {
  class Killer : public Behaviour<Killer> {
   public:
    Ref<GameObject> victim;
    int childCountSeen = -1;
    // The parent is read before Destroy, and the victim check keeps later frames from using a ref
    // that reads as none.
    void Update() override {
      if (!victim) return;
      Transform* parent = victim->transform().parent();
      world().Destroy(victim.get());
      childCountSeen = parent->childCount();  // still counted until the frame ends
    }
  };
  GameObject& root = world.CreateGameObject("root");
  GameObject& mid = world.CreateGameObject("mid", root.transform());
  AddRecorder(mid, journal);
  GameObject& leaf = world.CreateGameObject("leaf", mid.transform());
  AddRecorder(leaf, journal);
  Killer& k = root.AddComponent<Killer>();
  k.victim = Ref<GameObject>(&mid);
  Take();
  world.RunFrames(1);
  // Inside Update, right after Destroy, mid still counted as 1 child. Once the frame is over the
  // count is 0 and the ref reads as none.
  EXPECT_EQ(k.childCountSeen, 1);
  EXPECT_EQ(root.transform().childCount(), 0);
  EXPECT_FALSE(k.victim);
  // Both objects still get Update and LateUpdate in the frame that destroys them. In the teardown
  // OnDisable goes parent first but OnDestroy children first, so mid can still rely on its own
  // state when leaf goes.
  EXPECT_EQ(Take(), (Calls{"mid.Start", "leaf.Start", "mid.Update", "leaf.Update", "mid.LateUpdate", "leaf.LateUpdate",
                           "mid.OnDisable", "leaf.OnDisable", "leaf.OnDestroy", "mid.OnDestroy"}));
}

TEST_F(LifecycleTest, ActivatingInsideUpdateIsSafeAndStartsNextFrame) {
  class Spawner : public Behaviour<Spawner> {
   public:
    // Handed in from outside because a local class has no access to the fixture's members.
    Journal* journal = nullptr;
    bool done = false;
    // Adds a component while the world is walking its components, and does so once, in the first
    // frame.
    void Update() override {
      if (done) return;
      done = true;
      GameObject& o = world().CreateGameObject("spawned");
      AddRecorder(o, *journal);
      o.SetActive(false);
      o.SetActive(true);
    }
  };
  GameObject& s = world.CreateGameObject("spawner");
  s.AddComponent<Spawner>().journal = &journal;
  world.RunFrames(1);
  // Just the immediate hooks show up in the frame of creation, with no Start, Update or LateUpdate
  // before the next one.
  EXPECT_EQ(Take(), (Calls{"spawned.Awake", "spawned.OnEnable", "spawned.OnDisable", "spawned.OnEnable"}));
  world.RunFrames(1);
  EXPECT_EQ(Take(), (Calls{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, RefsIntoTheTemplateTreePointAtTheCopy) {
  class Holder : public Behaviour<Holder> {
   public:
    Ref<GameObject> child;
    Ref<GameObject> outside;
    // Both refs go through remap: the one into the template tree is switched to the copy's
    // counterpart, the one leading outside comes back unchanged.
    void RemapRefs(const RefRemap& remap) override {
      remap(child);
      remap(outside);
    }
  };
  GameObject& other = world.CreateGameObject("other");
  GameObject& tpl = world.CreateTemplate("T");
  GameObject& tchild = world.CreateTemplateChild("child", tpl.transform());
  Holder& h = tpl.AddComponent<Holder>();
  h.child = Ref<GameObject>(&tchild);
  h.outside = Ref<GameObject>(&other);
  GameObject& copy = world.Instantiate(tpl);
  Holder* ch = copy.GetComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->child.get(), &copy.transform().GetChild(0)->gameObject());
  EXPECT_EQ(ch->outside.get(), &other);
}

TEST_F(LifecycleTest, EditsDuringTheUpdateWalkTakeEffectSafely) {
  // The first updater edits the second in the middle of the walk; the walk must neither crash
  // nor call a deactivated component.
  struct Editor : Behaviour<Editor> {
    Ref<GameObject> target;
    Ref<GameObject> newParent;
    int mode = 0;
    // Resetting target limits the edit to one frame. Mode 0 deactivates, mode 1 reparents and mode
    // 2 destroys on the spot, without waiting for the end of the frame.
    void Update() override {
      if (!target) return;
      if (mode == 0) target->SetActive(false);
      if (mode == 1) target->transform().SetParent(&newParent->transform(), false);
      if (mode == 2) world().DestroyImmediate(target.get());
      target.Reset();
    }
    // Below the recorder's 0, so the edit comes before the victim's turn although the victim was
    // created first.
    int ExecutionOrder() const override { return -1; }
  };
  for (int mode = 0; mode < 3; ++mode) {
    World w;
    w.time.fixedStep = 1.0f / 60.0f;
    GameObject& holder = w.CreateGameObject("holder");
    GameObject& victim = w.CreateGameObject("victim");
    AddRecorder(victim, journal);
    Editor& e = w.CreateGameObject("editor").AddComponent<Editor>();
    e.target = Ref<GameObject>(&victim);
    e.newParent = Ref<GameObject>(&holder);
    e.mode = mode;
    // Also drops what the previous pass's world wrote to the shared journal while it was torn
    // down.
    Take();
    w.RunFrames(2);
    const Calls calls = Take();
    const bool updated = std::find(calls.begin(), calls.end(), "victim.Update") != calls.end();
    if (mode == 1) {
      EXPECT_TRUE(updated) << "a reparented object keeps running";
      EXPECT_EQ(holder.transform().childCount(), 1);
    } else {
      EXPECT_FALSE(updated) << "mode " << mode;
    }
  }
}
