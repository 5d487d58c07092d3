#pragma once
// Internals of the tween module, shared by its source files only.
//
// Storage. Every tween, sequence and sequence callback is a Slot in one pool, addressed by index
// (0 is never used, so 0 means "none" in the parent/child links). Hot data (Slot) and cold data
// (callbacks, getter/setter) live in parallel chunked arrays whose chunks never move, so a
// reference into either stays valid while a callback creates new tweens and the pool grows.
//
// Reuse. A killed slot bumps its generation at once (every handle on it goes stale) but is only
// reclaimed at the start of the next Advance, after the active list has been compacted; so no
// slot is reused while the active list or a running callback may still point at it. Outside every
// callback and setter (userCodeDepth 0) the same compaction may run early, from NewSlot, so a pool
// that is filled and emptied between frames stops growing.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/Tween.h"

namespace engine::tween {

enum class Kind : uint8_t {
  Move,               // world position
  MoveAxis,           // world position, one axis
  LocalMove,          // local position
  LocalMoveAxis,      // local position, one axis
  RotateFast,         // world rotation, shortest way (a, b: quaternions; p0 angle, p1 1/sin(angle))
  LocalRotateFast,    // local rotation, shortest way
  RotateBeyond,       // world rotation from Euler angles interpolated component-wise
  LocalRotateBeyond,  // local rotation, the same
  Scale,              // local scale
  ScaleAxis,          // local scale, one axis
  Punch,              // local scale punch (b: punch; p0 vibrato, p1 elasticity)
  Jump,               // world position jump (b: end; p0 power, p1 count)
  LocalPath,          // local position along pooled path points (p0 resolution)
  Float,              // getter/setter in the cold data
  AnchorPos,          // ui::RectTransform anchored position (a, b: Vector2 in [0], [1])
  MeshAlpha,          // MeshRenderer color.a
  SliderValue,        // ui::Slider value
  ImageFill,          // ui::Image fillAmount
  Callback,           // a sequence callback (its OnComplete is the callback)
  Sequence,
};

enum class State : uint8_t { Free, Alive, Dead };

// Field order: what the per-frame advance reads comes first (two cache lines), the sequence
// links and build-time fields after.
struct Slot {
  uint32_t generation = 1;
  State state = State::Free;
  Kind kind = Kind::Move;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  uint8_t axis = 0;
  bool paused = false;
  bool started = false;     // start values captured (sequence: first advanced; building locked)
  bool speedBased = false;
  bool unscaled = false;
  bool fresh = true;        // sequence: the playhead starts a forward pass from before time 0

  ObjectId subject;         // the animated object: the tween is dropped once it is gone
  ObjectId target;          // what kill/pause-by-target match
  uint32_t parent = 0;      // owning sequence, 0 for top-level

  float delay = 0, delayElapsed = 0;
  float duration = 0;       // one loop, seconds (speed-based: the speed until started)
  float position = 0;       // seconds into the current loop
  int loops = 1;            // -1: for ever
  int cycle = 0;            // loops completed
  float easeA = kEaseDefault, easeP = kEaseDefault;

  float a[4] = {0, 0, 0, 0};  // start value (vector, quaternion or float in a[0])
  float b[4] = {0, 0, 0, 0};  // end value
  float p0 = 0, p1 = 0;       // kind parameters
  uint32_t pathFirst = 0, pathCount = 0;  // LocalPath: span in the point pool

  uint32_t epoch = 0;       // bumped by Restart and kill: a pass that sees it change stops
  uint32_t firstChild = 0, lastChild = 0;  // sequence children in insertion order
  uint32_t next = 0, prev = 0;             // siblings inside the parent
  float placement = 0;      // child: where its span (delay first) begins in the parent's timeline
  float lastAppend = 0;     // sequence: where the last Append/AppendInterval began (Join uses it)
  uint32_t pathClass = 0;   // LocalPath: size class of its span
  uint32_t targetNext = 0, targetPrev = 0;  // the list of slots sharing this target's id index
  bool targetLinked = false;
};

struct Cold {
  TweenCallback onComplete;
  TweenCallback onKill;
  FloatGetter getter;
  FloatSetter setter;
};

struct PathPoint {
  Vector3 position;
  float distance = 0;  // arc length from the first point
};

/// An array of fixed-size chunks: elements never move when it grows.
template <class T, uint32_t ChunkBits = 10>
class ChunkedArray {
 public:
  static constexpr uint32_t kChunk = 1u << ChunkBits;
  T& operator[](uint32_t i) { return chunks_[i >> ChunkBits][i & (kChunk - 1)]; }
  const T& operator[](uint32_t i) const { return chunks_[i >> ChunkBits][i & (kChunk - 1)]; }
  uint32_t capacity() const { return static_cast<uint32_t>(chunks_.size()) * kChunk; }
  void Grow() { chunks_.push_back(std::make_unique<T[]>(kChunk)); }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
};

}  // namespace engine::tween

namespace engine {

struct TweenManager::Impl {
  using Slot = tween::Slot;
  explicit Impl(World& w);
  ~Impl();

  World& world;
  uint32_t serial = 0;
  tween::ChunkedArray<Slot> slots;
  tween::ChunkedArray<tween::Cold> cold;
  uint32_t slotCount = 1;               // slots handed out so far (index 0 reserved)
  std::vector<uint32_t> freeSlots;      // reclaimed, ready for reuse
  std::vector<uint32_t> pendingFree;    // dead, reclaimed at the next Advance
  std::vector<uint32_t> active;         // top-level tweens in creation order (may hold dead entries)
  int liveTopLevel = 0;
  // Slots by their target's id index, oldest first, so kill/pause-by-target visit only their own
  // tweens. A slot leaves its list when it dies. A list may hold slots of an older object that had
  // the same index until they are dropped: walkers compare ids.
  std::vector<uint32_t> targetHeads, targetTails;

  std::vector<tween::PathPoint> points;                 // path point pool
  std::vector<uint32_t> pointFree[20];                  // free spans by size class (2^class points)

  // ---- pool (TweenManager.cpp) ----
  uint32_t NewSlot(tween::Kind kind, ObjectId subject);
  Tween HandleOf(uint32_t index);
  /// Kills a live slot and its children; with `fire`, the children's OnKill then its own.
  void KillSlot(uint32_t index, bool fire);
  /// End of the last loop reached: OnComplete, then the kill with OnKill.
  void CompleteSlot(uint32_t index);
  void Reclaim(uint32_t index);
  /// Compacts the active list, then reclaims every dead slot. Only while no user code runs.
  void ReclaimDead();
  /// Callbacks, getters, setters and widget writes in progress: while above 0, a dead slot may
  /// still be referenced from a walk further up the stack.
  int userCodeDepth = 0;
  struct UserCodeScope {
    explicit UserCodeScope(Impl& m) : impl(m) { ++impl.userCodeDepth; }
    ~UserCodeScope() { --impl.userCodeDepth; }
    UserCodeScope(const UserCodeScope&) = delete;
    UserCodeScope& operator=(const UserCodeScope&) = delete;
    Impl& impl;
  };
  template <class Fn>
  decltype(auto) RunUserCode(Fn& fn) {
    const UserCodeScope scope(*this);
    return fn();
  }
  void LinkTarget(uint32_t index);
  void UnlinkTarget(uint32_t index);
  /// Calls fn(index) for each live top-level slot whose target is `target`, oldest first. The
  /// matches are copied out first: fn may kill or create tweens (OnKill), which edits the list.
  template <class Fn>
  int ForEachOfTarget(ObjectId target, Fn&& fn) {
    if (!target || target.index >= targetHeads.size()) return 0;
    if (targetDepth == targetScratch.size()) targetScratch.emplace_back();
    std::vector<uint32_t>& matches = targetScratch[targetDepth++];
    matches.clear();
    for (uint32_t i = targetHeads[target.index]; i; i = slots[i].targetNext) {
      const Slot& s = slots[i];
      if (s.state == tween::State::Alive && s.parent == 0 && s.target == target) matches.push_back(i);
    }
    int n = 0;
    for (uint32_t i : matches) {
      if (slots[i].state != tween::State::Alive) continue;  // an earlier OnKill took it
      fn(i);
      ++n;
    }
    --targetDepth;
    return n;
  }
  std::deque<std::vector<uint32_t>> targetScratch;  // one per nesting level of ForEachOfTarget
  size_t targetDepth = 0;
  uint32_t AllocPoints(uint32_t count, uint32_t& sizeClass);
  void FreePoints(uint32_t first, uint32_t sizeClass);
  void AdvanceAll(float scaled, float unscaled);
  void KillWithOptionalComplete(uint32_t index, bool complete);
  static bool Alive(ObjectId id) { return !id || detail::ResolveObject(id) != nullptr; }

  // ---- kinds (TweenKinds.cpp) ----
  /// Captures the start values from the subject (which must be alive). Speed-based: sets the duration.
  void Capture(uint32_t index);
  /// Writes the value at `pos` seconds of loop `cycle`, plus `extraLoops` whole changes (incremental sequences).
  void Apply(uint32_t index, int cycle, float pos, float extraLoops);
  /// The same with the subject already resolved (non-null when the slot has a subject).
  void ApplyTo(Object* subject, uint32_t index, int cycle, float pos, float extraLoops);
  /// Advances a top-level tween (not a sequence) that has started by `dt`; `subject` is its live subject.
  void AdvanceTween(Object* subject, uint32_t index, float dt);

  // ---- sequences (TweenSequence.cpp) ----
  void AdvanceSequence(uint32_t index, float dt);
  /// Moves the playhead of a sequence inside one loop. Returns false when the sequence died meanwhile.
  bool MovePlayhead(uint32_t index, float from, float to, bool fresh);
  /// Rewinds every started child to its start, last child first.
  bool Rewind(uint32_t index, float from);
  bool ChildrenAlive(uint32_t index);
  void AddChild(uint32_t seq, uint32_t child, float placement);
};

namespace tween {
/// The one way into a handle's fields.
struct HandleAccess {
  static uint32_t Manager(const Tween& t) { return t.manager_; }
  static uint32_t Index(const Tween& t) { return t.index_; }
  static uint32_t Generation(const Tween& t) { return t.generation_; }
  static Tween Make(uint32_t serial, uint32_t index, uint32_t generation) { return Tween(serial, index, generation); }
  static Sequence MakeSequence(uint32_t serial, uint32_t index, uint32_t generation) {
    return Sequence(serial, index, generation);
  }
};
/// A live handle's manager, slot index and slot; all null/0 for a dead handle.
struct Resolved {
  TweenManager::Impl* m = nullptr;
  Slot* s = nullptr;
  uint32_t index = 0;
};
Resolved ResolveHandle(const Tween& handle);
/// Widget kinds (TweenWidgets.cpp): the subject is alive. Capture returns the speed-based change.
bool IsWidget(Kind kind);
float CaptureWidget(Slot& s);
void ApplyWidget(Object* subject, const Slot& s, float u, float k);
/// Number of live managers' registry: resolves a manager serial to its internals.
TweenManager::Impl* FindManager(uint32_t serial);
}  // namespace tween

}  // namespace engine
