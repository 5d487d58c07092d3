#pragma once
// Timed routines: C++20 coroutines owned by the component that started them.
//
//   engine::Routine Fade(Panel* self) {
//     while (alpha < 1) { alpha += dt * 3; co_await engine::NextFrame{}; }
//     co_await engine::WaitForSeconds(2.0f);
//   }
//   StartCoroutine(Fade(this));
//
// A routine runs synchronously up to its first wait inside StartCoroutine. It is stopped (its
// frame destroyed, locals destructed) when its owner's object is deactivated or destroyed, or by
// StopCoroutine / StopAllCoroutines. Waits resume in the frame slots World::Frame documents.

#include <cstdint>
#include <cstddef>  // size_t of the frame cache
#include <functional>
#include <utility>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Object.h"

namespace engine {

/// Resume in the next frame, after that frame's Update.
struct NextFrame {};
/// Resume once this many seconds of scaled game time have passed.
struct WaitForSeconds {
  float seconds = 0;
  constexpr explicit WaitForSeconds(float s) : seconds(s) {}
};
/// Resume once this many seconds of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
  float seconds = 0;
  constexpr explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
/// Resume at the end of this frame, after LateUpdate and before drawing.
struct WaitForEndOfFrame {};
/// Resume with the next physics step (the same slot as NextFrame: physics runs once per frame).
struct WaitForFixedUpdate {};
/// Resume in the first frame, after Update, in which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
};

/// Identifies a started routine; reads as finished once it ends or is stopped.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine;
class RoutineScheduler;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until, Routine };

/// Coroutine frames of routines come from a cache of this thread's finished frames, by size
/// class, so starting routines in steady play allocates nothing once the cache has seen the
/// peak. Frames over 4 KiB go straight to the heap. The cache keeps what it is given until its
/// thread ends; routines run on the main thread, so in practice there is one.
struct RoutineFrameStats {
  size_t fromHeap = 0;  ///< frames taken from the heap so far by this thread
  size_t reused = 0;    ///< frames handed out again from the cache
  size_t cached = 0;    ///< frames waiting in the cache now
};
/// This thread's routine frame cache figures (for tests and tools).
RoutineFrameStats RoutineFrameCacheStats();

struct RoutinePromise {
  // The frame of every routine comes from the frame cache above.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;

  RoutineScheduler* scheduler = nullptr;
  uint32_t slot = 0;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;   ///< game or real time, by wait kind
  int readyFrame = 0;    ///< NextFrame: first frame in which it may resume
  std::function<bool()> until;
  RoutineHandle waitingOn;
  Routine* pendingChild = nullptr;  ///< a nested routine to start and wait for
  bool ownsChild = false;           ///< `waitingOn` was started by this routine's co_await and ends with it

  Routine get_return_object();
  SuspendAlways initial_suspend() noexcept { return {}; }
  SuspendAlways final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  SuspendAlways await_transform(NextFrame);
  SuspendAlways await_transform(WaitForFixedUpdate) { return await_transform(NextFrame{}); }
  SuspendAlways await_transform(const WaitForSeconds& w);
  SuspendAlways await_transform(const WaitForSecondsRealtime& w);
  SuspendAlways await_transform(WaitForEndOfFrame);
  SuspendAlways await_transform(WaitUntil w);
  SuspendAlways await_transform(RoutineHandle other);
  SuspendAlways await_transform(Routine&& child);
};

/// The return type of a routine function. Move-only; hand it to StartCoroutine.
class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = CoroutineHandle<RoutinePromise>;
  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  void Reset() { if (h_) h_.destroy(); h_ = {}; }
  Handle h_;
};

/// Runs every live routine at the frame slots the world gives it. One per World.
class RoutineScheduler {
 public:
  struct Clock {
    const double* gameTime;
    const double* realTime;
    const int* frame;
  };
  explicit RoutineScheduler(Clock clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `routine` owned by `owner` (a component id) and runs it to its first wait.
  RoutineHandle Start(Routine routine, ObjectId owner);
  void Stop(RoutineHandle handle);
  void StopAllOwnedBy(ObjectId owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  /// Resumes routines waiting on a frame, seconds, a condition (called after Update).
  void ResumeAfterUpdate();
  /// Resumes routines waiting for the end of the frame.
  void ResumeEndOfFrame();
  size_t liveCount() const { return live_; }
  size_t CountOwnedBy(ObjectId owner) const;

  // Used by the promise's waits.
  double gameTime() const { return *clock_.gameTime; }
  double realTime() const { return *clock_.realTime; }
  int frame() const { return *clock_.frame; }

 private:
  friend struct RoutinePromise;
  // Slots link into two kinds of list (0 ends a list; slot 0 is never a routine): the routines
  // of one owner, so stopping an owner's routines visits only those, and the routines waiting on
  // one routine, so a finish wakes only its own waiters. Neither scans every routine.
  struct Record {
    Routine::Handle handle;
    ObjectId owner;
    uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
    uint32_t ownerPrev = 0, ownerNext = 0;  // this owner's list (head in ownerHeads_)
    uint32_t firstWaiter = 0;               // routines waiting on this one
    uint32_t waitingIn = 0;                 // the routine whose waiter list holds this one
    uint32_t waitPrev = 0, waitNext = 0;
  };
  void Resume(uint32_t slot);
  void Finish(uint32_t slot);
  bool Ready(const RoutinePromise& p, bool endOfFrame) const;
  void LinkOwner(uint32_t slot);
  void UnlinkOwner(uint32_t slot);
  void LinkWaiter(uint32_t slot, uint32_t target);
  void UnlinkWaiter(uint32_t slot);
  Clock clock_;
  std::vector<Record> records_{Record{}};
  std::vector<uint32_t> free_;
  std::vector<uint32_t> ownerHeads_;  // by owner object index
  // Slots collected for a visit that may start, stop or finish routines; nested visits stack
  // their slots above the outer ones'.
  std::vector<uint32_t> visit_;
  size_t live_ = 0;
};

}  // namespace engine
