#include "engine/Routine.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "engine/Log.h"

namespace engine {

// ---- Frame cache ----
// Finished frames wait on a free list per 64-byte size class (a frame's size is fixed by its
// routine function, so a class serves the same few functions over and over). Per thread, so
// nothing is shared and nothing needs a lock: a frame freed on another thread simply joins that
// thread's cache. A list holds at most the most frames of its class ever alive at once.
namespace {

constexpr size_t kGranule = 64;
constexpr size_t kClasses = 64;  // up to 4 KiB

struct FreeFrame {
  FreeFrame* next;
};

// Plain data, so it outlives every thread-local destructor: a frame destroyed after the cache
// has been emptied at thread exit (a routine of a static object) is simply freed.
struct FrameCache {
  FreeFrame* lists[kClasses];
  RoutineFrameStats stats;
  bool closed;
};
thread_local FrameCache tCache{};

size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

// Empties the cache when its thread ends.
struct FrameCacheCloser {
  ~FrameCacheCloser() {
    for (FreeFrame*& head : tCache.lists)
      while (head) ::operator delete(std::exchange(head, head->next));
    tCache.stats.cached = 0;
    tCache.closed = true;
  }
};

void* TakeFrame(size_t size) {
  const size_t c = ClassOf(size);
  if (c < kClasses && tCache.lists[c]) {
    FreeFrame* f = std::exchange(tCache.lists[c], tCache.lists[c]->next);
    --tCache.stats.cached;
    ++tCache.stats.reused;
    return f;
  }
  ++tCache.stats.fromHeap;
  return ::operator new(c < kClasses ? (c + 1) * kGranule : size);
}

void GiveFrame(void* frame, size_t size) noexcept {
  const size_t c = ClassOf(size);
  if (c >= kClasses || tCache.closed) {
    ::operator delete(frame);
    return;
  }
  thread_local FrameCacheCloser closer;  // registered with the first frame this thread keeps
  (void)closer;
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = tCache.lists[c];
  tCache.lists[c] = f;
  ++tCache.stats.cached;
}

}  // namespace

RoutineFrameStats RoutineFrameCacheStats() { return tCache.stats; }

void* RoutinePromise::operator new(std::size_t size) { return TakeFrame(size); }

void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept { GiveFrame(frame, size); }

// ---- Promise ----

Routine RoutinePromise::get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }

void RoutinePromise::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine: stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine: stopped by an unknown exception");
  }
}

SuspendAlways RoutinePromise::await_transform(NextFrame) {
  wait = WaitKind::NextFrame;
  readyFrame = scheduler->frame() + 1;
  return {};
}

SuspendAlways RoutinePromise::await_transform(const WaitForSeconds& w) {
  wait = WaitKind::Seconds;
  resumeAt = scheduler->gameTime() + w.seconds;
  readyFrame = scheduler->frame() + 1;
  return {};
}

SuspendAlways RoutinePromise::await_transform(const WaitForSecondsRealtime& w) {
  wait = WaitKind::SecondsRealtime;
  resumeAt = scheduler->realTime() + w.seconds;
  readyFrame = scheduler->frame() + 1;
  return {};
}

SuspendAlways RoutinePromise::await_transform(WaitForEndOfFrame) {
  wait = WaitKind::EndOfFrame;
  return {};
}

SuspendAlways RoutinePromise::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  until = std::move(w.condition);
  readyFrame = scheduler->frame() + 1;
  return {};
}

SuspendAlways RoutinePromise::await_transform(RoutineHandle other) {
  wait = WaitKind::Routine;
  waitingOn = other;
  return {};
}

SuspendAlways RoutinePromise::await_transform(Routine&& child) {
  wait = WaitKind::Routine;
  pendingChild = &child;  // started by the scheduler once this routine has suspended
  return {};
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.push_back(Record{});
  }
  Record& r = records_[slot];
  r.handle = h;
  r.owner = owner;
  r.live = true;
  r.running = false;
  r.stopRequested = false;
  LinkOwner(slot);
  ++live_;
  h.promise().scheduler = this;
  h.promise().slot = slot;
  const RoutineHandle handle{slot, r.generation};
  Resume(slot);
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (handle.index == 0 || handle.index >= records_.size()) return false;
  const Record& r = records_[handle.index];
  return r.live && r.generation == handle.generation && !r.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Record& r = records_[handle.index];
  if (r.running) {
    r.stopRequested = true;  // cannot destroy a frame that is executing; it ends at its next wait
  } else {
    Finish(handle.index);
  }
}

void RoutineScheduler::StopAllOwnedBy(ObjectId owner) {
  // Called for every component that is disabled or destroyed, so it visits this owner's list only.
  if (owner.index >= ownerHeads_.size() || ownerHeads_[owner.index] == 0) return;
  const size_t base = visit_.size();
  for (uint32_t i = ownerHeads_[owner.index]; i; i = records_[i].ownerNext)
    if (records_[i].owner == owner) visit_.push_back(i);
  // Oldest slot first, and all marked before any ends: ending a child wakes the routine waiting on
  // it, and a parent of the same owner must not run another step on an owner that is going away.
  std::sort(visit_.begin() + static_cast<long>(base), visit_.end());
  for (size_t k = base; k < visit_.size(); ++k) records_[visit_[k]].stopRequested = true;
  for (size_t k = base; k < visit_.size(); ++k) {
    const uint32_t i = visit_[k];
    const Record& r = records_[i];
    if (r.live && r.stopRequested && !r.running && r.owner == owner) Finish(i);
  }
  visit_.resize(base);
}

size_t RoutineScheduler::CountOwnedBy(ObjectId owner) const {
  if (owner.index >= ownerHeads_.size()) return 0;
  size_t n = 0;
  for (uint32_t i = ownerHeads_[owner.index]; i; i = records_[i].ownerNext)
    n += !records_[i].stopRequested && records_[i].owner == owner;
  return n;
}

void RoutineScheduler::LinkOwner(uint32_t slot) {
  const uint32_t key = records_[slot].owner.index;
  if (key >= ownerHeads_.size()) {
    // Object ids are dense and reused, so this grows a few times early on and then stays put.
    ownerHeads_.resize(std::max<size_t>(key + 1, ownerHeads_.size() * 2), 0);
  }
  Record& r = records_[slot];
  r.ownerPrev = 0;
  r.ownerNext = ownerHeads_[key];
  if (r.ownerNext) records_[r.ownerNext].ownerPrev = slot;
  ownerHeads_[key] = slot;
}

void RoutineScheduler::UnlinkOwner(uint32_t slot) {
  Record& r = records_[slot];
  if (r.ownerPrev) {
    records_[r.ownerPrev].ownerNext = r.ownerNext;
  } else {
    ownerHeads_[r.owner.index] = r.ownerNext;
  }
  if (r.ownerNext) records_[r.ownerNext].ownerPrev = r.ownerPrev;
  r.ownerPrev = r.ownerNext = 0;
}

void RoutineScheduler::LinkWaiter(uint32_t slot, uint32_t target) {
  Record& r = records_[slot];
  r.waitingIn = target;
  r.waitPrev = 0;
  r.waitNext = records_[target].firstWaiter;
  if (r.waitNext) records_[r.waitNext].waitPrev = slot;
  records_[target].firstWaiter = slot;
}

void RoutineScheduler::UnlinkWaiter(uint32_t slot) {
  Record& r = records_[slot];
  if (!r.waitingIn) return;
  if (r.waitPrev) {
    records_[r.waitPrev].waitNext = r.waitNext;
  } else {
    records_[r.waitingIn].firstWaiter = r.waitNext;
  }
  if (r.waitNext) records_[r.waitNext].waitPrev = r.waitPrev;
  r.waitingIn = r.waitPrev = r.waitNext = 0;
}

void RoutineScheduler::StopAll() {
  for (uint32_t i = 1; i < records_.size(); ++i)
    if (records_[i].live) records_[i].stopRequested = true;
  for (uint32_t i = 1; i < records_.size(); ++i)
    if (records_[i].live && !records_[i].running) Finish(i);
}

void RoutineScheduler::Resume(uint32_t slot) {
  UnlinkWaiter(slot);  // whatever it waited on, it waits no more
  Routine::Handle h = records_[slot].handle;
  RoutinePromise& p = h.promise();
  p.wait = WaitKind::None;
  p.until = nullptr;
  p.ownsChild = false;
  records_[slot].running = true;
  h.resume();
  records_[slot].running = false;
  if (h.done() || records_[slot].stopRequested) {
    Finish(slot);
    return;
  }
  if (p.pendingChild) {
    Routine child = std::move(*p.pendingChild);
    p.pendingChild = nullptr;
    const ObjectId owner = records_[slot].owner;
    const RoutineHandle self{slot, records_[slot].generation};
    const RoutineHandle childHandle = Start(std::move(child), owner);  // may grow records_
    if (!IsRunning(self)) {
      // The child's first step stopped this routine (say, by deactivating the owner); the child
      // was part of its call and goes with it.
      Stop(childHandle);
      return;
    }
    RoutinePromise& again = records_[slot].handle.promise();
    again.waitingOn = childHandle;
    again.ownsChild = true;
    if (IsRunning(childHandle)) {
      LinkWaiter(slot, childHandle.index);
    } else {
      Resume(slot);  // the child finished at once
    }
  } else if (p.wait == WaitKind::Routine && IsRunning(p.waitingOn)) {
    LinkWaiter(slot, p.waitingOn.index);  // (one that has already ended is seen by Ready)
  }
}

void RoutineScheduler::Finish(uint32_t slot) {
  Record& r = records_[slot];
  if (!r.live) return;
  const RoutineHandle finished{slot, r.generation};
  Routine::Handle h = r.handle;
  // A routine awaited inline is part of this one's call: it ends with it.
  const RoutineHandle child = h.promise().wait == WaitKind::Routine && h.promise().ownsChild ? h.promise().waitingOn : RoutineHandle{};
  // Its waiters are taken now: once the slot is free a routine started below may take it.
  const size_t base = visit_.size();
  while (const uint32_t w = r.firstWaiter) {
    visit_.push_back(w);
    UnlinkWaiter(w);  // `r` stays valid: nothing here grows records_
  }
  std::sort(visit_.begin() + static_cast<long>(base), visit_.end());  // oldest slot first, as ever
  UnlinkWaiter(slot);
  UnlinkOwner(slot);
  r.handle = {};
  r.live = false;
  r.stopRequested = false;
  ++r.generation;
  free_.push_back(slot);
  --live_;
  h.destroy();
  if (child) Stop(child);
  // A routine waiting on this one carries on right away, as if the call had returned (unless it
  // is being stopped itself, or an earlier waiter's step has moved it on).
  for (size_t k = base; k < visit_.size(); ++k) {
    const uint32_t i = visit_[k];
    const Record& w = records_[i];
    if (!w.live || w.running || w.stopRequested) continue;
    const RoutinePromise& p = w.handle.promise();
    if (p.wait == WaitKind::Routine && p.waitingOn == finished) Resume(i);
  }
  visit_.resize(base);
}

// Frame steps are floats summed into a double clock, so a wait of exactly n steps may land a hair
// short; 10 µs of slack keeps "wait 0.3 s" at 60 fps from slipping a whole frame.
bool RoutineScheduler::Ready(const RoutinePromise& p, bool endOfFrame) const {
  if (endOfFrame) return p.wait == WaitKind::EndOfFrame;
  switch (p.wait) {
    case WaitKind::NextFrame: return frame() >= p.readyFrame;
    case WaitKind::Seconds: return frame() >= p.readyFrame && gameTime() + 1e-5 >= p.resumeAt;
    case WaitKind::SecondsRealtime: return frame() >= p.readyFrame && realTime() + 1e-5 >= p.resumeAt;
    case WaitKind::Until: return frame() >= p.readyFrame && p.until && p.until();
    case WaitKind::Routine: return !IsRunning(p.waitingOn);
    default: return false;
  }
}

void RoutineScheduler::ResumeAfterUpdate() {
  const uint32_t n = static_cast<uint32_t>(records_.size());
  for (uint32_t i = 1; i < n; ++i) {
    Record& r = records_[i];
    if (r.live && !r.running && !r.stopRequested && Ready(r.handle.promise(), false)) Resume(i);
  }
}

void RoutineScheduler::ResumeEndOfFrame() {
  const uint32_t n = static_cast<uint32_t>(records_.size());
  for (uint32_t i = 1; i < n; ++i) {
    Record& r = records_[i];
    if (r.live && !r.running && !r.stopRequested && Ready(r.handle.promise(), true)) Resume(i);
  }
}

}  // namespace engine
