/*
 * Runs coroutines in a World and checks on which frame they resume, what ends them and whether
 * their frame memory is reused. Small routines write marks such as "frame@1" into a Host's log,
 * and the tests step frames and compare the log with an exact list. A routine belongs to the
 * component whose StartCoroutine was called and ends when that object is deactivated or destroyed,
 * even if it logs to another Host. A liveCount back at zero shows that no routine was left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

struct Host : Behaviour<Host> {
  std::vector<std::string> log;
  // Stamps the text with the current frame number: a mark made before the first RunFrames reads
  // "@0", one made during that frame "@1".
  bool Mark(std::string s) {
    log.push_back(s + "@" + std::to_string(world().time.frameCount));
    return true;
  }
};

// Copies the pointer, not the Host, into the coroutine, so the Host has to outlive it. With n
// waits it writes n + 1 marks.
Routine Frames(Host* h, int n) {
  h->Mark("begin");
  for (int i = 0; i < n; ++i) {
    co_await NextFrame{};
    h->Mark("frame");
  }
}

Routine Seconds(Host* h, float s) {
  co_await WaitForSeconds(s);
  h->Mark("scaled");
}

Routine Realtime(Host* h, float s) {
  co_await WaitForSecondsRealtime(s);
  h->Mark("real");
}

Routine EndOfFrame(Host* h) {
  co_await WaitForEndOfFrame{};
  h->Mark("eof");
}

Routine Child(Host* h) {
  h->Mark("child-begin");
  co_await NextFrame{};
  co_await NextFrame{};
  h->Mark("child-end");
}

Routine Parent(Host* h) {
  h->Mark("parent-begin");
  // The child starts at once, inside the await, and the parent carries on in the frame in which
  // the child ends, without a further wait.
  co_await Child(h);
  h->Mark("parent-after");
}

struct RoutineTest : ::testing::Test {
  World world;
  Host* host = nullptr;
  void SetUp() override {
    // A step of 0.1 s makes a wait of 0.3 s fall on the third frame.
    world.time.fixedStep = 0.1f;
    host = &world.CreateGameObject("host").AddComponent<Host>();
  }
  using Log = std::vector<std::string>;
};

}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitInsideStartThenOncePerFrame) {
  RoutineHandle h = host->StartCoroutine(Frames(host, 2));
  EXPECT_EQ(host->log, (Log{"begin@0"}));
  EXPECT_TRUE(world.routines().IsRunning(h));
  world.RunFrames(3);
  EXPECT_EQ(host->log, (Log{"begin@0", "frame@1", "frame@2"}));
  // The second wait ended on frame 2 and the routine finished there, so frame 3 adds nothing.
  EXPECT_FALSE(world.routines().IsRunning(h));
  EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, WaitKindsResumeAtTheirTimes) {
  struct Case {
    const char* name;
    // Builds the routine for the Host of that case's own world. The lambdas in the table convert
    // to this pointer because they capture nothing.
    Routine (*make)(Host*);
    float timeScale;
    std::string expect;
  };
  // At scale 0.5 a frame of 0.1 s adds 0.05 s of scaled time, so 0.3 s takes six frames where
  // scale 1 takes three. A wait of zero still gives up the current run and resumes on frame 1.
  const Case cases[] = {
      {"scaled 0.3s at scale 1", [](Host* h) { return Seconds(h, 0.3f); }, 1.0f, "scaled@3"},
      {"scaled 0.3s at scale 0.5", [](Host* h) { return Seconds(h, 0.3f); }, 0.5f, "scaled@6"},
      {"realtime ignores scale", [](Host* h) { return Realtime(h, 0.3f); }, 0.5f, "real@3"},
      {"zero seconds waits a frame", [](Host* h) { return Seconds(h, 0.0f); }, 1.0f, "scaled@1"},
      {"end of frame, same frame", [](Host* h) { return EndOfFrame(h); }, 1.0f, "eof@1"},
  };
  for (const Case& c : cases) {
    World w;
    w.time.fixedStep = 0.1f;
    w.time.timeScale = c.timeScale;
    Host& h = w.CreateGameObject("h").AddComponent<Host>();
    h.StartCoroutine(c.make(&h));  // before frame 1
    // More frames than any case needs, so a routine that resumed twice would show up as a second
    // mark.
    w.RunFrames(10);
    ASSERT_EQ(h.log.size(), 1u) << c.name;
    EXPECT_EQ(h.log[0], c.expect) << c.name;
  }
}

TEST_F(RoutineTest, WaitUntilAndNestedRoutines) {
  bool flag = false;
  // Host and flag come in as parameters, which are copied into the coroutine. Captures would stay
  // in the lambda object, which would then have to outlive the routine.
  auto waiter = [](Host* h, bool* f) -> Routine {
    co_await WaitUntil([f] { return *f; });
    h->Mark("until");
  };
  host->StartCoroutine(waiter(host, &flag));
  host->StartCoroutine(Parent(host));
  world.RunFrames(2);
  // Set after frame 2, so the condition is first seen true on frame 3.
  flag = true;
  world.RunFrames(2);
  EXPECT_EQ(host->log, (Log{"parent-begin@0", "child-begin@0", "child-end@2", "parent-after@2", "until@3"}));
}

TEST_F(RoutineTest, StoppedWhenOwnerDeactivatedOrDestroyedAndByHandle) {
  RoutineHandle a = host->StartCoroutine(Frames(host, 100));
  GameObject& other = world.CreateGameObject("other");
  Host& h2 = other.AddComponent<Host>();
  RoutineHandle b = h2.StartCoroutine(Frames(&h2, 100));
  RoutineHandle c = h2.StartCoroutine(Frames(&h2, 100));
  world.RunFrames(1);
  // Ends the routine at once, with no frame needed in between.
  host->gameObject().SetActive(false);
  EXPECT_FALSE(world.routines().IsRunning(a));
  h2.StopCoroutine(c);
  EXPECT_FALSE(world.routines().IsRunning(c));
  EXPECT_TRUE(world.routines().IsRunning(b));
  // Destroy takes effect at the end of the frame, so b is checked after another frame has run.
  world.Destroy(&other);
  world.RunFrames(1);
  EXPECT_FALSE(world.routines().IsRunning(b));
  EXPECT_EQ(world.routines().liveCount(), 0u);
  // Starting on an inactive object is refused rather than leaked.
  EXPECT_FALSE(host->StartCoroutine(Frames(host, 1)));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsCleanly) {
  auto selfStop = [](Host* h) -> Routine {
    co_await NextFrame{};
    h->gameObject().SetActive(false);
    h->Mark("after-deactivate");  // the frame still runs to its next wait
    co_await NextFrame{};
    h->Mark("never");
  };
  host->StartCoroutine(selfStop(host));
  world.RunFrames(3);
  EXPECT_EQ(host->log, (Log{"after-deactivate@1"}));
  EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, AnInlineChildEndsWithItsParentAndNeverWakesAStoppedParent) {
  enum class Stop { OwnerDeactivated, ParentByHandle, ChildDeactivatesOwnerAtOnce };
  struct Case {
    const char* name;
    Stop how;
  };
  const Case cases[] = {
      {"owner deactivated, child in the lower slot", Stop::OwnerDeactivated},
      {"parent stopped by its handle", Stop::ParentByHandle},
      {"child's first step deactivates the owner", Stop::ChildDeactivatesOwnerAtOnce},
  };
  // Loops forever, so the parent's "parent-after" could be written only if stopping the child
  // wrongly woke the parent.
  auto child = [](Host* h, bool deactivate) -> Routine {
    if (deactivate) h->gameObject().SetActive(false);
    for (;;) {
      co_await NextFrame{};
      h->Mark("child");
    }
  };
  // This lambda does capture: child is read from the lambda object, which outlives the worlds made
  // in the loop.
  auto parent = [child](Host* h, bool deactivate) -> Routine {
    co_await child(h, deactivate);
    h->Mark("parent-after");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.time.fixedStep = 0.1f;
    Host& h = w.CreateGameObject("h").AddComponent<Host>();
    // Free slots 1 and 2 so that the parent takes slot 2 and its child slot 1: a stop walking the
    // slots in order then ends the child before the parent.
    RoutineHandle s1 = h.StartCoroutine(Frames(&h, 100));
    RoutineHandle s2 = h.StartCoroutine(Frames(&h, 100));
    // The order counts: slot 2 is freed last and handed out first, so the parent gets it and the
    // child gets slot 1.
    h.StopCoroutine(s1);
    h.StopCoroutine(s2);
    // Drops the "begin" marks of the two routines that just prepared the slots.
    h.log.clear();
    RoutineHandle p = h.StartCoroutine(parent(&h, c.how == Stop::ChildDeactivatesOwnerAtOnce));
    // Stops the test if slots are handed out differently, because the intended child-before-parent
    // order would then not be exercised.
    ASSERT_EQ(p.index, 2u);
    // In the remaining case the owner is already inactive by the time StartCoroutine returns, so
    // there is nothing left to stop.
    if (c.how != Stop::ChildDeactivatesOwnerAtOnce) {
      w.RunFrames(1);
      if (c.how == Stop::OwnerDeactivated) {
        h.gameObject().SetActive(false);
      } else {
        h.StopCoroutine(p);
      }
    }
    w.RunFrames(2);
    EXPECT_EQ(w.routines().liveCount(), 0u);
    // The other two cases let one frame pass before the stop, hence a single "child@1". A child
    // that deactivates its owner in its first step is not resumed and leaves no mark.
    const Log expected = c.how == Stop::ChildDeactivatesOwnerAtOnce ? Log{} : Log{"child@1"};
    EXPECT_EQ(h.log, expected);
  }
}

namespace {
// Locals big enough to put this routine's frame in a larger size class than the others'.
Routine Buffered(int* sum) {
  // Read again after the wait, so it has to be kept in the coroutine's frame and not on the stack.
  // Each finished run adds 199 to sum.
  int buffer[200] = {};
  for (int i = 0; i < 200; ++i) buffer[i] = i;
  co_await NextFrame{};
  *sum += buffer[199];
}
Routine Huge(int* sum) {
  // volatile keeps the array from being optimised away. It is all zeros, so a run adds exactly 1.
  volatile char page[8192] = {};
  co_await NextFrame{};
  *sum += page[0] + 1;
}
}  // namespace

// Routines of several sizes, nested, finished, stopped half-way and never started: once the cache
// has seen the most frames alive at once, starting more takes none from the heap.
TEST_F(RoutineTest, FramesOfFinishedRoutinesAreReusedWithoutTouchingTheHeap) {
  int sum = 0;
  // One round makes five coroutine frames, all alive together for a moment: Parent, Child,
  // Buffered, Frames and the unused Seconds. Its three world frames are enough for Parent and
  // Buffered to finish.
  auto round = [&] {
    host->StartCoroutine(Parent(host));  // a parent and its inline child: two frames
    host->StartCoroutine(Buffered(&sum));
    const RoutineHandle stopped = host->StartCoroutine(Frames(host, 5));
    { Routine unused = Seconds(host, 1); }  // made and dropped without running
    world.RunFrames(1);
    host->StopCoroutine(stopped);
    world.RunFrames(2);
    host->log.clear();
  };
  // Warms the cache before the first reading. The counters do not belong to this world, so the
  // checks below compare readings and do not expect absolute totals.
  for (int i = 0; i < 3; ++i) round();
  ASSERT_EQ(world.routines().liveCount(), 0u);
  const RoutineFrameStats warm = RoutineFrameCacheStats();
  EXPECT_GE(warm.cached, 5u) << "every frame of a round waits in the cache";
  for (int i = 0; i < 50; ++i) round();
  const RoutineFrameStats after = RoutineFrameCacheStats();
  EXPECT_EQ(after.fromHeap, warm.fromHeap) << "a warm cache hands out frames it already has";
  EXPECT_EQ(after.reused - warm.reused, 50u * 5u);
  EXPECT_EQ(after.cached, warm.cached);
  // 3 warm-up rounds and 50 measured ones, each adding 199 through Buffered.
  EXPECT_EQ(sum, 53 * 199);

  // A frame too big to cache comes from the heap every time, and still works.
  host->StartCoroutine(Huge(&sum));
  world.RunFrames(2);
  EXPECT_EQ(RoutineFrameCacheStats().fromHeap, after.fromHeap + 1);
  EXPECT_EQ(RoutineFrameCacheStats().cached, after.cached);
  EXPECT_EQ(sum, 53 * 199 + 1);
}

// Several routines wait on one handle: they carry on the moment it ends, oldest first, except one
// whose owner went away meanwhile; a handle that has already ended is seen at the next frame.
TEST_F(RoutineTest, RoutinesWaitingOnAHandleResumeWhenItEnds) {
  // h is just where the mark goes; the owner is whichever Host starts the routine.
  auto waitOn = [](Host* h, RoutineHandle target, std::string name) -> Routine {
    co_await target;
    h->Mark(name);
  };
  GameObject& otherObject = world.CreateGameObject("other");
  Host& other = otherObject.AddComponent<Host>();
  GameObject& goneObject = world.CreateGameObject("gone");
  Host& gone = goneObject.AddComponent<Host>();
  const RoutineHandle target = host->StartCoroutine(Frames(host, 2));
  host->StartCoroutine(waitOn(host, target, "first"));
  // Owned by gone but logging to host, so a wrong resumption would appear in the log compared
  // below.
  gone.StartCoroutine(waitOn(host, target, "never"));
  other.StartCoroutine(waitOn(host, target, "second"));
  world.RunFrames(1);
  goneObject.SetActive(false);
  // target ends on this frame and its two remaining waiters resume within it, after its own last
  // mark, in the order they began to wait.
  world.RunFrames(1);
  EXPECT_EQ(host->log, (Log{"begin@0", "frame@1", "frame@2", "first@2", "second@2"}));
  EXPECT_EQ(world.routines().liveCount(), 0u);

  host->log.clear();
  host->StartCoroutine(waitOn(host, target, "late"));  // `target` ended a frame ago
  // Waiting on a finished handle does not fall straight through: the routine stays alive until the
  // next frame and marks "late@3".
  EXPECT_EQ(world.routines().liveCount(), 1u);
  world.RunFrames(1);
  EXPECT_EQ(host->log, (Log{"late@3"}));
  EXPECT_EQ(world.routines().CountOwnedBy(gone.id()), 0u);
}
