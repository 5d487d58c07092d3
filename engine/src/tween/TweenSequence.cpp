// Sequences: building the timeline and moving its playhead.
//
// A sequence's children are slots of the same pool, linked in insertion order. Each child owns a
// span of the timeline: [placement, placement + delay + duration × loops]; a callback is a span
// of length 0. The playhead moves inside one loop of the sequence at a time:
//   forwards   children in insertion order; a child is written when the playhead has reached its
//              span and had not already passed its end; it captures its start values the first
//              time. A callback fires, and a child's OnComplete fires, when the playhead crosses
//              their end going forwards. At the start of a loop the playhead counts as being
//              before time 0, so a callback at 0 fires on every forward loop.
//   backwards  (odd Yoyo loops, rewinds) children in reverse order, only those already started;
//              no callback fires.
// At the end of a Restart or Incremental loop the timeline is rewound to 0 (last child first, so
// the first tween of a property wins), then played forwards again; Incremental loops add each
// child's whole change once per loop.

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "TweenInternal.h"

namespace engine {

using tween::Kind;
using tween::Slot;
using tween::State;

namespace {

float ChildOrigin(const Slot& c) { return c.placement + c.delay; }
float ChildLength(const Slot& c) { return c.kind == Kind::Callback ? 0.0f : c.duration * static_cast<float>(c.loops); }

}  // namespace

void TweenManager::Impl::AddChild(uint32_t seq, uint32_t child, float placement) {
  Slot& s = slots[seq];
  Slot& c = slots[child];
  c.parent = seq;
  c.placement = placement;
  c.prev = s.lastChild;
  c.next = 0;
  if (s.lastChild) {
    slots[s.lastChild].next = child;
  } else {
    s.firstChild = child;
  }
  s.lastChild = child;
  --liveTopLevel;
  s.duration = std::max(s.duration, placement + c.delay + ChildLength(c));
}

bool TweenManager::Impl::ChildrenAlive(uint32_t index) {
  for (uint32_t c = slots[index].firstChild; c; c = slots[c].next)
    if (!Alive(slots[c].subject)) return false;
  return true;
}

bool TweenManager::Impl::MovePlayhead(uint32_t index, float from, float to, bool fresh) {
  Slot& seq = slots[index];
  const uint32_t generation = seq.generation;
  const uint32_t epoch = seq.epoch;
  auto stillOn = [&] { return seq.generation == generation && seq.epoch == epoch; };
  const float seqLoops = seq.loopType == LoopType::Incremental ? static_cast<float>(seq.cycle) : 0.0f;

  // `atEnd`: the child's end exactly (origin + length − origin need not give length back in floats).
  auto write = [&](uint32_t c, float local, bool atEnd) {
    Slot& ch = slots[c];
    const float extra = seqLoops * (ch.loopType == LoopType::Incremental ? static_cast<float>(ch.loops) : 1.0f);
    const float length = ChildLength(ch);
    if (atEnd || ch.duration <= 0 || local >= length) {
      Apply(c, ch.loops - 1, ch.duration, extra);
      return;
    }
    const int cycle = std::min(static_cast<int>(local / ch.duration), ch.loops - 1);
    Apply(c, cycle, std::max(0.0f, local - static_cast<float>(cycle) * ch.duration), extra);
  };

  if (to >= from) {
    for (uint32_t c = seq.firstChild; c; c = slots[c].next) {
      Slot& ch = slots[c];
      const float origin = ChildOrigin(ch);
      const float end = origin + ChildLength(ch);
      if (to < origin) continue;           // not reached yet
      if (!fresh && from >= end) continue;  // passed before this move
      if (ch.kind == Kind::Callback) {
        if (cold[c].onComplete) RunUserCode(cold[c].onComplete);
        if (!stillOn()) return false;
        continue;
      }
      if (!ch.started) Capture(c);
      write(c, to - origin, to >= end);
      if (to >= end && cold[c].onComplete) {
        RunUserCode(cold[c].onComplete);
        if (!stillOn()) return false;
      }
    }
  } else {
    for (uint32_t c = seq.lastChild; c; c = slots[c].prev) {
      Slot& ch = slots[c];
      if (!ch.started || ch.kind == Kind::Callback) continue;
      const float origin = ChildOrigin(ch);
      const float end = origin + ChildLength(ch);
      if (from < origin || to > end) continue;  // the playhead stays before or after its span
      write(c, to <= origin ? 0.0f : std::min(to - origin, end - origin), false);
    }
  }
  return stillOn();
}

bool TweenManager::Impl::Rewind(uint32_t index, float from) { return MovePlayhead(index, from, -1.0f, false); }

void TweenManager::Impl::AdvanceSequence(uint32_t index, float dt) {
  Slot& s = slots[index];
  const uint32_t generation = s.generation;
  auto stillOn = [&] { return s.generation == generation; };
  if (s.duration <= 0) {  // callbacks only: they fire, and it is over (infinite loops included)
    s.fresh = false;
    if (MovePlayhead(index, 0.0f, 0.0f, true) && stillOn()) CompleteSlot(index);
    return;
  }
  for (;;) {
    const uint32_t epoch = s.epoch;
    const bool backward = s.loopType == LoopType::Yoyo && (s.cycle & 1);
    const float newPos = s.position + dt;
    const bool ends = newPos >= s.duration;
    const float p = ends ? s.duration : newPos;
    const bool fresh = s.fresh && !backward;
    s.fresh = false;
    const float from = backward ? s.duration - s.position : s.position;
    const float to = backward ? s.duration - p : p;
    if (!MovePlayhead(index, from, to, fresh) || !stillOn() || s.epoch != epoch) return;
    s.position = p;
    if (!ends) return;
    if (s.loops > 0 && s.cycle + 1 >= s.loops) {
      CompleteSlot(index);
      return;
    }
    dt = newPos - s.duration;
    ++s.cycle;
    s.position = 0;
    s.fresh = true;
    if (s.loopType != LoopType::Yoyo && (!Rewind(index, s.duration) || !stillOn() || s.epoch != epoch)) return;
    // A stall much longer than a loop: skip whole loops (an even number for Yoyo keeps the direction).
    if (s.loops < 0 && dt > 4.0f * s.duration) {
      int skip = static_cast<int>(dt / s.duration) - 1;
      if (s.loopType == LoopType::Yoyo) skip &= ~1;
      s.cycle += skip;
      dt -= static_cast<float>(skip) * s.duration;
    }
  }
}

// ---- Building ----

namespace {

// The sequence behind `seq` if it may still be built, else null (with the reason logged).
tween::Resolved Buildable(const Sequence& seq) {
  tween::Resolved r = tween::ResolveHandle(seq);
  if (!r.s || r.s->kind != Kind::Sequence) return {};
  if (r.s->started) {
    Log::Warning("Tween: a sequence cannot be changed once it has started playing");
    return {};
  }
  return r;
}

// `tween` if it may join the sequence of `r`, else 0 (with the reason logged).
uint32_t Joinable(const tween::Resolved& r, const Tween& tween) {
  tween::Resolved t = tween::ResolveHandle(tween);
  if (!t.s) return 0;
  if (t.m != r.m || t.index == r.index || t.s->parent != 0 || t.s->kind == Kind::Sequence || t.s->started) {
    Log::Warning("Tween: only a fresh top-level tween of the same world can join a sequence (sequences do not nest)");
    return 0;
  }
  if (t.s->speedBased) {
    Log::Warning("Tween: a speed-based tween cannot join a sequence; it plays its value as a duration");
    t.s->speedBased = false;
  }
  if (t.s->loops < 0) {
    Log::Warning("Tween: an infinitely looping tween plays once inside a sequence");
    t.s->loops = 1;
  }
  return t.index;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
  tween::Resolved r = Buildable(*this);
  if (!r.s) return *this;
  if (uint32_t child = Joinable(r, tween)) {
    r.s->lastAppend = r.s->duration;
    r.m->AddChild(r.index, child, r.s->duration);
  }
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  tween::Resolved r = Buildable(*this);
  if (!r.s) return *this;
  if (uint32_t child = Joinable(r, tween)) r.m->AddChild(r.index, child, r.s->lastAppend);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  tween::Resolved r = Buildable(*this);
  if (!r.s) return *this;
  r.s->lastAppend = r.s->duration;
  r.s->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  tween::Resolved r = Buildable(*this);
  if (!r.s) return *this;
  const uint32_t child = r.m->NewSlot(Kind::Callback, {});
  r.m->cold[child].onComplete = std::move(callback);
  r.m->AddChild(r.index, child, r.s->duration);
  return *this;
}

}  // namespace engine
