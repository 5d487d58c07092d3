// The tween pool, handles, kill/pause by target and the per-frame advance.

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "TweenInternal.h"

namespace engine {

using tween::Kind;
using tween::Slot;
using tween::State;

// ---- Manager registry ----
// Handles carry a manager serial rather than a pointer, so a handle kept past its world's end
// reads as dead instead of dangling. Worlds are few (usually one), so a short list does.
namespace {
struct RegistryEntry {
  uint32_t serial;
  TweenManager::Impl* impl;
};
std::vector<RegistryEntry>& Registry() {
  // A function-local static is built on first use, so a manager can register itself whatever order
  // the static objects are initialised in.
  static std::vector<RegistryEntry> entries;
  return entries;
}
// Starts at 1 because FindManager treats serial 0 as no manager.
uint32_t g_nextSerial = 1;
}  // namespace

TweenManager::Impl* tween::FindManager(uint32_t serial) {
  if (serial == 0) return nullptr;
  for (const RegistryEntry& e : Registry())
    if (e.serial == serial) return e.impl;
  return nullptr;
}

TweenManager::Impl::Impl(World& w) : world(w), serial(g_nextSerial++) {
  Registry().push_back({serial, this});
}

// Once the entry is gone, FindManager returns null for this serial, so each handle the manager
// gave out resolves to nothing.
TweenManager::Impl::~Impl() {
  std::erase_if(Registry(), [this](const RegistryEntry& e) { return e.impl == this; });
}

// ---- Pool ----

uint32_t TweenManager::Impl::NewSlot(Kind kind, ObjectId subject) {
  // Without a frame in between (a stage laid out and taken down again, a pool filled and emptied),
  // dead slots would pile up until the next Advance and the pool would keep growing. Outside every
  // callback nothing can still point at them, so reclaim now, once they are a good share of the
  // active list: the compaction stays amortised O(1) per kill.
  if (freeSlots.empty() && userCodeDepth == 0 && !pendingFree.empty() && pendingFree.size() * 4 >= active.size())
    ReclaimDead();
  uint32_t index;
  if (!freeSlots.empty()) {
    // The most recently reclaimed slot is reused first.
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    // Both arrays are indexed by the same slot number, so they must grow together.
    if (slotCount >= slots.capacity()) {
      slots.Grow();
      cold.Grow();
    }
    index = slotCount++;
  }
  Slot& s = slots[index];
  // The generation outlives the reset below. If it went back to its default, an old handle to this
  // slot could match the new tween.
  const uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.state = State::Alive;
  s.kind = kind;
  s.subject = subject;
  s.target = subject;
  // Does nothing when the subject is empty; NewSequence relies on this and links its target
  // itself.
  LinkTarget(index);
  if (kind == Kind::Sequence) s.ease = Ease::Linear;
  active.push_back(index);
  ++liveTopLevel;
  return index;
}

Tween TweenManager::Impl::HandleOf(uint32_t index) {
  return tween::HandleAccess::Make(serial, index, slots[index].generation);
}

// Marks the slot and its children dead before any callback runs, so a nested kill of the same
// tween returns at the state check and handles already read as inactive. With `fire` set, the
// children's OnKill callbacks run first, in insertion order, then the tween's own. The slot is
// only queued here; Reclaim frees it later.
void TweenManager::Impl::KillSlot(uint32_t index, bool fire) {
  Slot& s = slots[index];
  if (s.state != State::Alive) return;
  s.state = State::Dead;
  // Invalidates every handle made for this use of the slot.
  ++s.generation;
  ++s.epoch;
  // A child was already taken off the count when AddChild gave it a parent.
  if (s.parent == 0) --liveTopLevel;
  pendingFree.push_back(index);
  UnlinkTarget(index);
  for (uint32_t c = s.firstChild; c; c = slots[c].next) {
    Slot& child = slots[c];
    child.state = State::Dead;
    ++child.generation;
    pendingFree.push_back(c);
    UnlinkTarget(c);
  }
  if (!fire) return;
  // The callables stay in place until the slot is reclaimed (next Advance), so one may kill or
  // create tweens freely while it runs.
  for (uint32_t c = s.firstChild; c; c = slots[c].next)
    if (cold[c].onKill) RunUserCode(cold[c].onKill);
  if (cold[index].onKill) RunUserCode(cold[index].onKill);
}

// Fires OnComplete, then kills the tween, which fires OnKill. A Restart inside OnComplete raises
// the epoch and a kill raises the generation; either one makes the check below fail, so a
// restarted tween plays on and a killed one is not killed twice.
void TweenManager::Impl::CompleteSlot(uint32_t index) {
  Slot& s = slots[index];
  const uint32_t generation = s.generation;
  const uint32_t epoch = s.epoch;
  if (cold[index].onComplete) RunUserCode(cold[index].onComplete);
  // OnComplete may have killed or restarted it.
  if (s.generation == generation && s.epoch == epoch) KillSlot(index, true);
}

// Appends the slot to the tail of its target's doubly linked list, so the list keeps linking
// order. An empty target or an already linked slot is left alone. Slot number 0 stands for "none"
// in the links, heads and tails.
void TweenManager::Impl::LinkTarget(uint32_t index) {
  Slot& s = slots[index];
  if (!s.target || s.targetLinked) return;
  // Only the index part of the id selects the list, so objects that use the same index one after
  // another share it.
  const uint32_t key = s.target.index;
  if (key >= targetHeads.size()) {
    // Object ids are dense and reused, so this grows a few times early on and then stays put.
    const size_t size = std::max<size_t>(key + 1, targetHeads.size() * 2);
    // With 100 entries and key 100, the size becomes max(101, 200) = 200. New entries are 0,
    // meaning an empty list.
    targetHeads.resize(size, 0);
    targetTails.resize(size, 0);
  }
  s.targetPrev = targetTails[key];
  s.targetNext = 0;
  if (s.targetPrev) {
    slots[s.targetPrev].targetNext = index;
  } else {
    targetHeads[key] = index;
  }
  targetTails[key] = index;
  s.targetLinked = true;
}

// Finds the list through the slot's current target, so it must run before `target` is changed. The
// linked flag makes a second call harmless: KillSlot unlinks a slot and Reclaim calls this again.
void TweenManager::Impl::UnlinkTarget(uint32_t index) {
  Slot& s = slots[index];
  if (!s.targetLinked) return;
  const uint32_t key = s.target.index;
  if (s.targetPrev) {
    slots[s.targetPrev].targetNext = s.targetNext;
  } else {
    targetHeads[key] = s.targetNext;
  }
  if (s.targetNext) {
    slots[s.targetNext].targetPrev = s.targetPrev;
  } else {
    targetTails[key] = s.targetPrev;
  }
  s.targetNext = s.targetPrev = 0;
  s.targetLinked = false;
}

// Turns a dead slot into a free one: returns its path points, drops its callables with whatever
// they captured, and offers the index to NewSlot. The generation needs no change because KillSlot
// has already raised it.
void TweenManager::Impl::Reclaim(uint32_t index) {
  Slot& s = slots[index];
  if (s.state != State::Dead) return;
  UnlinkTarget(index);
  if (s.kind == Kind::LocalPath && s.pathCount) FreePoints(s.pathFirst, s.pathClass);
  s.state = State::Free;
  s.pathCount = 0;
  tween::Cold& c = cold[index];
  c.onComplete.Reset();
  c.onKill.Reset();
  c.getter.Reset();
  c.setter.Reset();
  freeSlots.push_back(index);
}

// Hands out blocks of a power-of-two size and returns the index of the first point. A count of 5
// gives class 3, a block of 8; counts 0 and 1 give class 0, a block of 1. Reused blocks keep their
// old contents, and the resize may move the storage, so keep indices rather than pointers.
uint32_t TweenManager::Impl::AllocPoints(uint32_t count, uint32_t& sizeClass) {
  sizeClass = 0;
  while ((1u << sizeClass) < count) ++sizeClass;
  std::vector<uint32_t>& list = pointFree[sizeClass];
  if (!list.empty()) {
    uint32_t first = list.back();
    list.pop_back();
    return first;
  }
  const uint32_t first = static_cast<uint32_t>(points.size());
  points.resize(points.size() + (size_t{1} << sizeClass));
  return first;
}

// `sizeClass` must be the one AllocPoints reported for this block, since a later request takes the
// block as having that size.
void TweenManager::Impl::FreePoints(uint32_t first, uint32_t sizeClass) { pointFree[sizeClass].push_back(first); }

// Kills a live tween, first moving it to its end when `complete` is set. Both paths fire OnKill,
// but OnComplete fires only on completion. If an object it works on is gone, it dies silently
// instead, because writing the end value or calling back would touch that object.
void TweenManager::Impl::KillWithOptionalComplete(uint32_t index, bool complete) {
  Slot& s = slots[index];
  if (s.state != State::Alive) return;
  if (!complete) {
    KillSlot(index, true);
    return;
  }
  if (!Alive(s.subject) || !Alive(s.target) || (s.kind == Kind::Sequence && !ChildrenAlive(index))) {
    KillSlot(index, false);
    return;
  }
  const uint32_t generation = s.generation;
  if (s.kind == Kind::Sequence) {
    // Plays on to the end of the current loop, firing what it passes.
    const bool backward = s.loopType == LoopType::Yoyo && (s.cycle & 1);
    // `position` counts time since the loop began, while the playhead needs a place on the
    // timeline. On an odd Yoyo loop of 2 seconds with position 0.5, the playhead is at 1.5 and
    // moves to 0.
    const float at = backward ? s.duration - s.position : s.position;
    const bool fresh = s.fresh;
    s.fresh = false;
    s.started = true;
    // A false result means a callback on the way killed or restarted the sequence, so it must not
    // be completed here.
    if (!MovePlayhead(index, backward ? at : (fresh ? 0.0f : at), backward ? 0.0f : s.duration, fresh && !backward)) return;
  } else {
    if (!s.started) Capture(index);
    if (s.loops > 0) {
      // A finite tween jumps to the end of its last loop, skipping those between: with 3 loops it
      // writes cycle 2 at full duration.
      Apply(index, s.loops - 1, s.duration, 0);
    } else {
      // An infinite tween has no last loop, so it ends at the end of the current one.
      Apply(index, s.cycle, s.duration, 0);
    }
  }
  if (s.generation == generation) CompleteSlot(index);
}

// ---- Advance ----

void TweenManager::Impl::ReclaimDead() {
  // Compact the active list first (dead entries and tweens moved into sequences leave it); then
  // nothing points at the dead slots any more.
  size_t w = 0;
  // Filters in place, keeping the order in which the remaining tweens advance.
  for (uint32_t index : active) {
    const Slot& s = slots[index];
    if (s.state == State::Alive && s.parent == 0) active[w++] = index;
  }
  active.resize(w);
  // Runs after the compaction, since an index freed while still listed could be reused and then
  // stand in the active list twice, advancing its tween twice a frame.
  for (uint32_t index : pendingFree) Reclaim(index);
  pendingFree.clear();
}

// Runs one frame for each top-level tween: drop it if its objects are gone, skip it if paused, use
// up its delay, then move it. Children of a sequence are moved only by their sequence.
void TweenManager::Impl::AdvanceAll(float scaled, float unscaled) {
  // 1. Compact the active list and reclaim the dead slots.
  ReclaimDead();
  // 2. Advance what was live when the pass began; tweens created meanwhile wait for the next frame.
  const size_t count = active.size();
  for (size_t k = 0; k < count; ++k) {
    // Read by position, not by iterator, because a callback that creates a tween appends to this
    // vector and may reallocate it.
    const uint32_t index = active[k];
    Slot& s = slots[index];
    // An earlier callback in this pass may have killed the tween or put it into a sequence.
    if (s.state != State::Alive || s.parent != 0) continue;
    Object* subject = s.subject ? detail::ResolveObject(s.subject) : nullptr;
    if ((s.subject && !subject) || (!(s.target == s.subject) && !Alive(s.target)) ||
        (s.kind == Kind::Sequence && !ChildrenAlive(index))) {
      KillSlot(index, false);  // dropped silently: its callbacks would touch the destroyed object
      continue;
    }
    // Checked after the liveness test, so a paused tween is still dropped with its object, and
    // before the delay, so the delay stands still during a pause.
    if (s.paused) continue;
    float dt = s.unscaled ? unscaled : scaled;
    if (s.delayElapsed < s.delay) {
      s.delayElapsed += dt;
      if (s.delayElapsed < s.delay) continue;
      // Time beyond the delay goes into the tween. With delay 0.5, 0.4 already elapsed and a step
      // of 0.25, the tween advances by 0.15.
      dt = s.delayElapsed - s.delay;
    }
    if (s.kind == Kind::Sequence) {
      s.started = true;
      AdvanceSequence(index, dt);
    } else {
      // Capture waits until the delay is over, so the tween starts from the values found at that
      // moment.
      if (!s.started) Capture(index);
      AdvanceTween(subject, index, dt);
    }
  }
}

// ---- TweenManager ----

TweenManager::TweenManager(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
  world_.AddFrameSystem(FramePhase::Tweens, this);
}

// The body runs before `impl_` is destroyed, so the manager leaves the frame loop while its pool
// still exists.
TweenManager::~TweenManager() { world_.RemoveFrameSystem(this); }

void TweenManager::OnFramePhase(FramePhase phase) {
  if (phase == FramePhase::Tweens) Advance(world_.time.deltaTime, world_.time.unscaledDeltaTime);
}

void TweenManager::Advance(float scaledSeconds, float unscaledSeconds) { impl_->AdvanceAll(scaledSeconds, unscaledSeconds); }

Sequence TweenManager::NewSequence(ObjectId target) {
  const uint32_t index = impl_->NewSlot(Kind::Sequence, {});
  // The sequence has no subject, so NewSlot linked nothing; the target is set and linked here to
  // let calls by target find it.
  impl_->slots[index].target = target;
  impl_->LinkTarget(index);
  return tween::HandleAccess::MakeSequence(impl_->serial, index, impl_->slots[index].generation);
}

// An empty `owner` gives AdvanceAll nothing to check, so the caller must then keep whatever the
// callables use alive.
Tween TweenManager::Float(FloatGetter getter, FloatSetter setter, float to, float duration, ObjectId owner) {
  const uint32_t index = impl_->NewSlot(Kind::Float, owner);
  Slot& s = impl_->slots[index];
  s.b[0] = to;
  s.duration = duration;
  impl_->cold[index].getter = std::move(getter);
  impl_->cold[index].setter = std::move(setter);
  return impl_->HandleOf(index);
}

int TweenManager::KillTweensOf(ObjectId target, bool complete) {
  return impl_->ForEachOfTarget(target, [&](uint32_t index) { impl_->KillWithOptionalComplete(index, complete); });
}

int TweenManager::PauseTweensOf(ObjectId target) {
  return impl_->ForEachOfTarget(target, [&](uint32_t index) { impl_->slots[index].paused = true; });
}

int TweenManager::PlayTweensOf(ObjectId target) {
  return impl_->ForEachOfTarget(target, [&](uint32_t index) { impl_->slots[index].paused = false; });
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  // The size is read again on each pass, so tweens created by the callbacks run here are killed
  // too. The active list is not compacted meanwhile; the dead entries stay until ReclaimDead.
  for (size_t k = 0; k < impl_->active.size(); ++k) {
    const uint32_t index = impl_->active[k];
    const Slot& s = impl_->slots[index];
    if (s.state != State::Alive || s.parent != 0) continue;
    impl_->KillWithOptionalComplete(index, complete);
    ++killed;
  }
  return killed;
}

// A sequence counts as one however many children it has, and paused or delayed tweens are
// included.
int TweenManager::ActiveCount() const { return impl_->liveTopLevel; }

// Slots handed out so far, live or not, without the reserved slot 0. Memory grown ahead of use is
// not counted.
size_t TweenManager::Capacity() const { return impl_->slotCount - 1; }

void TweenManager::Reserve(size_t tweens, size_t pathPoints) {
  Impl& m = *impl_;
  // One extra for slot 0, which never holds a tween.
  while (m.slots.capacity() < tweens + 1) {
    m.slots.Grow();
    m.cold.Grow();
  }
  m.active.reserve(tweens);
  m.freeSlots.reserve(tweens);
  m.pendingFree.reserve(tweens);
  m.points.reserve(pathPoints);
  // The floor of 64 applies up to 512 points; 1000 points reserve 125 entries per size class.
  for (auto& list : m.pointFree) list.reserve(std::max<size_t>(64, pathPoints / 8));
}

// ---- Tween handle ----

tween::Resolved tween::ResolveHandle(const Tween& h) {
  TweenManager::Impl* m = FindManager(HandleAccess::Manager(h));
  if (!m) return {};
  const uint32_t index = HandleAccess::Index(h);
  if (index == 0 || index >= m->slotCount) return {};
  Slot& s = m->slots[index];
  if (s.state != State::Alive || s.generation != HandleAccess::Generation(h)) return {};
  return {m, &s, index};
}

bool Tween::IsActive() const {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  return s_ != nullptr;
}

// Also true while the delay is still running, since only the pause flag is looked at.
bool Tween::IsPlaying() const {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  return s_ && !s_->paused;
}

bool Tween::IsSequence() const {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  return s_ && s_->kind == Kind::Sequence;
}

void Tween::Kill(bool complete) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (!s_) return;
  if (s_->parent) {
    Log::Warning("Tween: a tween inside a sequence is killed with its sequence");
    return;
  }
  m_->KillWithOptionalComplete(index_, complete);
}

void Tween::Pause() {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (s_ && !s_->parent) s_->paused = true;
}

void Tween::Play() {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (s_ && !s_->parent) s_->paused = false;
}

// Puts the start values back at once, then resets the clock, so the delay runs again and a paused
// tween resumes. `started` stays as it was, so a tween that has begun keeps its captured start
// values.
void Tween::Restart() {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (!s_ || s_->parent) return;
  Slot& s = *s_;
  if (s.started) {
    if (s.kind == Kind::Sequence) {
      // Worked out before `cycle` is cleared, since the loop's parity tells which way the playhead
      // was moving.
      const bool backward = s.loopType == LoopType::Yoyo && (s.cycle & 1);
      const float at = backward ? s.duration - s.position : s.position;
      // Cleared before the rewind because MovePlayhead scales the Incremental offset by the cycle;
      // at 0 the children return to their first-loop values.
      s.cycle = 0;
      if (!m_->Rewind(index_, at)) return;
    } else if (TweenManager::Impl::Alive(s.subject)) {
      m_->Apply(index_, 0, 0.0f, 0);
    }
  }
  s.cycle = 0;
  s.position = 0;
  // Makes a callback at time 0 fire again.
  s.fresh = true;
  s.delayElapsed = 0;
  s.paused = false;
  // Tells CompleteSlot and AdvanceSequence, which may be running the callback that called this, to
  // leave the tween alone.
  ++s.epoch;
}

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (s_ && s_->kind != Kind::Sequence) {
    s_->ease = ease;
    s_->easeA = amplitude;
    s_->easeP = period;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (!s_) return *this;
  // AddChild computed the sequence's length from the child's loops, so a later change would no
  // longer fit the timeline.
  if (s_->parent) {
    Log::Warning("Tween: SetLoops after the tween joined a sequence is ignored");
    return *this;
  }
  // Any negative count becomes -1, meaning endless, and 0 becomes 1.
  s_->loops = loops < 0 ? -1 : std::max(loops, 1);
  s_->loopType = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (!s_) return *this;
  if (s_->parent || s_->started) {
    Log::Warning("Tween: SetDelay after the tween started or joined a sequence is ignored");
    return *this;
  }
  s_->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (!s_) return *this;
  if (s_->parent || s_->started || s_->kind == Kind::Sequence || s_->kind == Kind::Callback) {
    Log::Warning("Tween: SetSpeedBased is for top-level tweens that have not started");
    return *this;
  }
  s_->speedBased = speedBased;
  return *this;
}

// AdvanceAll picks the clock for top-level tweens only, so a child follows the clock of its
// sequence.
Tween& Tween::SetUnscaled(bool unscaled) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (s_) s_->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetTarget(const Object& target) { return SetTarget(target.id()); }

Tween& Tween::SetTarget(ObjectId target) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (s_) {
    // Unlink, change, link: the old target is needed to find the list the slot is leaving.
    m_->UnlinkTarget(i_);
    s_->target = target;
    m_->LinkTarget(i_);
  }
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (s_) m_->cold[index_].onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (s_) m_->cold[index_].onKill = std::move(callback);
  return *this;
}

float Tween::Duration() const {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  if (!s_) return 0;
  // Before a speed-based tween starts, its stored value is not yet a length in seconds, so 0 is
  // reported.
  return s_->speedBased && !s_->started ? 0.0f : s_->duration;
}

// Time within the current loop, not the total. A 2-second sequence that has played 3 seconds gives
// 1 here and 1 from CompletedLoops.
float Tween::Elapsed() const {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  return s_ ? s_->position : 0.0f;
}

int Tween::CompletedLoops() const {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  return s_ ? s_->cycle : 0;
}

ObjectId Tween::target() const {
  auto [m_, s_, i_] = tween::ResolveHandle(*this);
  return s_ ? s_->target : ObjectId{};
}

}  // namespace engine
