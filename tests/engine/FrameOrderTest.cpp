// The frame order, pinned: every slot World::Frame lists happens once in one recorded frame,
// made to happen by a small recording system, renderer or component, and the calls are checked
// against the written order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FrameSystem.h"
#include "engine/Tween.h"
#include "engine/World.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;
Journal* gJournal = nullptr;  // set only while the frame under test runs

// Lines are dropped while no journal is set, so the warm-up frame and the world's teardown can run
// the same callbacks without adding entries.
void Note(std::string what) {
  if (gJournal) gJournal->push_back(std::move(what));
}

// Marks the three slots engine systems hook into.
struct RecordingSystem final : FrameSystem {
  explicit RecordingSystem(World& w) : world(w) {
    for (FramePhase p : {FramePhase::Input, FramePhase::Tweens, FramePhase::Render}) world.AddFrameSystem(p, this);
  }
  // The system must go before the world it is registered with; the test declares it after the
  // world, so it is destroyed first.
  ~RecordingSystem() override { world.RemoveFrameSystem(this); }
  void OnFramePhase(FramePhase phase) override {
    switch (phase) {
      case FramePhase::Input: Note(world.input.pointerDown ? "input: pointer down" : "input"); break;
      case FramePhase::Tweens: Note("tweens slot"); break;
      case FramePhase::Render: Note("render slot"); break;
    }
  }
  World& world;
};

struct RecordingRenderer final : Renderer {
  // The label count in the text shows that the GUI calls of this frame were gathered before the
  // renderer ran.
  void Render(World&, const ImmediateGui& gui) override { Note("render: " + std::to_string(gui.labels().size()) + " label"); }
};

// Lives from the first frame: its routine and tween are under way when the recorded frame runs.
struct Veteran : Behaviour<Veteran> {
  float value = 0;
  void Start() override {
    // The lambda captures nothing: captures would live in a temporary closure that is gone by the
    // time the coroutine resumes in a later frame.
    StartCoroutine([](Veteran*) -> Routine {
      co_await NextFrame{};
      Note("routine: next frame");
      // Started in the warm-up frame, the routine resumes in the recorded one and then waits for
      // that same frame's end, so it fills two slots.
      co_await WaitForEndOfFrame{};
      Note("routine: end of frame");
    }(this));
    world().Service<TweenManager>().Float([this] { return value; },
                                          [this](float v) {
                                            value = v;
                                            Note("tween");
                                          },
                                          1.0f, 10.0f);
  }
  void OnTriggerEnter(Collider&) override { Note("trigger enter"); }
  void Update() override {
    Note("update");
    // Without this return the warm-up frame's update would already destroy the doomed object and
    // request the next scene, leaving nothing for slots 11 and 12. Both requests are made during
    // update yet take effect only after rendering.
    if (!gJournal) return;
    world().Destroy(world().Find("doomed"));
    world().LoadScene("Next");
  }
  void LateUpdate() override { Note("late update"); }
  void OnGUI(ImmediateGui& gui) override {
    gui.Label({0, 0, 10, 10}, "fps");
    Note("gui");
  }
};

// Added after the warm-up frame, so its Start falls in the recorded one.
struct Newcomer : Behaviour<Newcomer> {
  void Start() override { Note("start"); }
};

struct Doomed : Behaviour<Doomed> {
  void OnDestroy() override { Note("destroy"); }
};

struct NextSceneObject : Behaviour<NextSceneObject> {
  void Awake() override { Note("next scene: awake"); }
};

}  // namespace

TEST(FrameOrderTest, EverySlotOfOneFrameRunsInTheWrittenOrder) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  world.Service<TweenManager>();  // its slot comes before the recorder's
  RecordingSystem system(world);
  RecordingRenderer renderer;
  world.SetRenderer(&renderer);
  world.RegisterScene("First", [](World& w, Scene&) {
    GameObject& veteran = w.CreateGameObject("veteran");
    veteran.AddComponent<SphereCollider>().radius = 0.5f;
    veteran.AddComponent<Veteran>();
    GameObject& gate = w.CreateGameObject("gate");
    // Far from the veteran's collider, so no contact begins in the warm-up frame, where its enter
    // callback would go unrecorded.
    gate.transform().SetPosition({0, 0, 100});
    gate.AddComponent<BoxCollider>();
    // Kept across loads, so only the deferred destroy can end it, never the scene switch.
    GameObject& doomed = w.CreateGameObject("doomed");
    doomed.AddComponent<Doomed>();
    w.DontDestroyOnLoad(doomed);
  });
  world.RegisterScene("Next", [](World& w, Scene&) { w.CreateGameObject("next").AddComponent<NextSceneObject>(); });
  world.AddSceneUnloaded([](Scene& s) { Note("scene unloaded: " + s.name()); });
  world.AddSceneLoaded([](Scene& s, LoadSceneMode) { Note("scene loaded: " + s.name()); });
  world.LoadSceneImmediately("First");
  // The warm-up frame runs the veteran's Start, which leaves its routine suspended and its tween
  // running for the frame that is recorded.
  world.RunFrames(1);

  // Everything the recorded frame will see: a press, a component to start, a contact to begin,
  // an action queued for the main thread.
  world.input.Press({10, 10});
  world.CreateGameObject("newcomer").AddComponent<Newcomer>();
  world.Find("gate")->transform().SetPosition({0, 0, 0});
  world.physics.ResetSweep(world.Find("gate")->transform());
  world.dispatcher.Enqueue([] { Note("main-thread action"); });

  Journal journal;
  gJournal = &journal;
  world.RunFrames(1);
  // Reset before the journal goes out of scope: it is declared after the world, so it dies first,
  // and teardown callbacks would otherwise write into a dead vector.
  gJournal = nullptr;

  // The numbers are the slots of the written order, and one slot may give several lines: 12
  // unloads the old scene, wakes the new one's objects, then reports it loaded.
  EXPECT_EQ(journal, (Journal{
                         "input: pointer down",    //  2
                         "start",                  //  3
                         "trigger enter",          //  4
                         "main-thread action",     //  5
                         "update",                 //  5
                         "routine: next frame",    //  6
                         "tween",                  //  7
                         "tweens slot",            //  7
                         "late update",            //  8
                         "routine: end of frame",  //  9
                         "gui",                    // 10
                         "render slot",            // 10
                         "render: 1 label",        // 10
                         "destroy",                // 11
                         "scene unloaded: First",  // 12
                         "next scene: awake",      // 12
                         "scene loaded: Next",     // 12
                     }));
  EXPECT_FALSE(world.input.pointerDown) << "13: the frame's pointer edges are cleared at its end";
  // Only the press edge is cleared; no release was sent, so the pointer still counts as held.
  EXPECT_TRUE(world.input.pointerHeld);
  EXPECT_EQ(world.GetActiveScene().name(), "Next");
}

TEST(FrameOrderTest, OneFrameRunsItsSlotsInTheDocumentedOrder) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  // Static because the local classes' methods and captureless lambdas cannot reach an automatic
  // variable; it is cleared below in case the test runs more than once in a process.
  static std::vector<std::string> order;
  order.clear();
  struct Hooks : Behaviour<Hooks> {
    void Start() override { order.push_back("start"); }
    void OnTriggerEnter(Collider&) override { order.push_back("trigger"); }
    void Update() override {
      order.push_back("update");
      // Starts the routine from the first frame's update only. It waits for that frame's end, then
      // for the next frame, so its two entries land in different frames.
      if (world().time.frameCount == 1) {
        StartCoroutine([](Hooks*) -> Routine {
          co_await WaitForEndOfFrame{};
          order.push_back("end-of-frame");
          co_await NextFrame{};
          order.push_back("routine");
        }(this));
      }
    }
    void LateUpdate() override { order.push_back("late"); }
    void OnDestroy() override { order.push_back("destroy"); }
  };
  struct Gui : Behaviour<Gui> {
    void OnGUI(ImmediateGui& gui) override {
      gui.Label({0, 0, 10, 10}, "x");
      order.push_back("gui");
    }
  };
  GameObject& a = world.CreateGameObject("a");
  a.AddComponent<SphereCollider>();
  Hooks& h = a.AddComponent<Hooks>();
  GameObject& b = world.CreateGameObject("b");
  // Both spheres are left at their starting position and touch from the first frame; the contact
  // lasts, so "trigger" is expected once, not again in the second frame.
  b.AddComponent<SphereCollider>();
  b.AddComponent<Gui>();
  world.dispatcher.Enqueue([] { order.push_back("dispatch"); });
  world.RunFrames(1);
  // The destroy is deferred: the object still gets update, its routine and late update in the
  // second frame, and "destroy" comes last, after the GUI.
  world.Destroy(&a);
  world.RunFrames(1);
  (void)h;
  // The first seven entries are frame one, from "start" to "gui"; the other five are frame two,
  // where start, trigger and the queued action do not repeat.
  EXPECT_EQ(order, (std::vector<std::string>{"start", "trigger", "dispatch", "update", "late", "end-of-frame", "gui",
                                             "update", "routine", "late", "gui", "destroy"}));
  // Two frames drew one label each and one remains, so the list holds the last frame's labels
  // instead of piling up.
  EXPECT_EQ(world.gui().labels().size(), 1u);
}
