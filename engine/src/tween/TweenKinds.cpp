// The tween kinds: how each captures its start, what its speed-based "change" is, and how it
// writes its value. Plus the loop arithmetic of a single top-level tween.
//
// Value at eased progress u in loop k (Incremental: k whole changes added, otherwise k = 0):
//   start·(1−u) + end·u + (end − start)·k
// written this way so that u = 1 gives the end value bit for bit (a jump lands exactly where it
// was told, a scale reaches exactly 1). Yoyo loops with odd index evaluate at 1 − t, which
// retraces the forward motion in reverse time.

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "TweenInternal.h"

namespace engine {

using tween::Kind;
using tween::Slot;

namespace {

Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }
// Vectors fill the first three floats and leave the fourth alone; quaternions use x, y, z, w order
// in all four.
void Put(float* f, Vector3 v) { f[0] = v.x; f[1] = v.y; f[2] = v.z; }
Quaternion Q(const float* f) { return {f[0], f[1], f[2], f[3]}; }
void Put(float* f, Quaternion q) { f[0] = q.x; f[1] = q.y; f[2] = q.z; f[3] = q.w; }

// From 2 to 5 at u = 0.5 with k = 2: 1 + 2.5 + 3 * 2 = 9.5.
float Mix(float a, float b, float u, float k) { return a * (1.0f - u) + b * u + (b - a) * k; }
Vector3 Mix(Vector3 a, Vector3 b, float u, float k) {
  return {Mix(a.x, b.x, u, k), Mix(a.y, b.y, u, k), Mix(a.z, b.z, u, k)};
}

// Whole turns do not change a rotation: keep the Incremental offset of Euler angles below 360 so
// a spin stays exact after any number of loops.
Vector3 EulerMix(Vector3 a, Vector3 b, float u, float k) {
  auto one = [&](float x, float y) {
    // A 90 degree change after 5 loops is 450, kept as 90. The product is taken in double so that
    // a large k loses less precision before the remainder.
    const double offset = std::fmod(static_cast<double>(y - x) * k, 360.0);
    return x * (1.0f - u) + y * u + static_cast<float>(offset);
  };
  return {one(a.x, b.x), one(a.y, b.y), one(a.z, b.z)};
}

// The shortest-way slerp with its constants taken at capture: `b` already on a's hemisphere,
// omega the angle between them and invSin = 1 / sin(omega) (0 when they are too close to tell).
Quaternion FastSlerp(Quaternion a, Quaternion b, float omega, float invSin, float u) {
  // The end points are returned untouched, because the normalisation below could change their last
  // bits.
  if (u == 1.0f) return b;
  if (u == 0.0f) return a;
  float s0 = 1.0f - u, s1 = u;
  // With invSin at 0 the plain linear weights stay in use, which avoids dividing by a sine near
  // zero; normalising the sum then restores unit length.
  if (invSin > 0) {
    s0 = std::sin(s0 * omega) * invSin;
    s1 = std::sin(u * omega) * invSin;
  }
  Quaternion r{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w};
  const float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  return n > 0 ? Quaternion{r.x / n, r.y / n, r.z / n, r.w / n} : b;
}

// Needs both a and b filled in, so Capture calls it right after reading the start rotation. It may
// rewrite b.
void PrepareSlerp(Slot& s) {
  float cosom = s.a[0] * s.b[0] + s.a[1] * s.b[1] + s.a[2] * s.b[2] + s.a[3] * s.b[3];
  // A quaternion and its negative are the same rotation; flipping b picks the shorter arc.
  if (cosom < 0) {
    cosom = -cosom;
    for (float& f : s.b) f = -f;
  }
  // Rounding can push the dot product of unit quaternions just above 1, where acos would return
  // NaN.
  s.p0 = std::acos(std::min(cosom, 1.0f));
  s.p1 = 1.0f - cosom > 1e-6f ? 1.0f / std::sin(s.p0) : 0.0f;
}

Quaternion RotateMix(const Slot& slot, float u, float k) {
  const Quaternion a = Q(slot.a), b = Q(slot.b);
  Quaternion q = FastSlerp(a, b, slot.p0, slot.p1, u);
  if (k == 0.0f) return q;
  // Incremental shortest-way rotation: each loop applies the same turn again.
  Quaternion d = b * a.Inverse();
  // The same sign choice as in PrepareSlerp, so the repeated turn goes the short way as well.
  if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
  const float half = std::acos(std::min(d.w, 1.0f));
  const float s = std::sin(half);
  if (s < 1e-6f) return q;
  const Vector3 axis{d.x / s, d.y / s, d.z / s};
  const double degrees = std::fmod(static_cast<double>(2.0f * half * kRad2Deg) * k, 360.0);
  // The turn d was formed as b times the inverse of a, so it multiplies from the left. A 90 degree
  // turn with k = 5 adds 450, reduced to 90.
  return Quaternion::AngleAxis(static_cast<float>(degrees), axis) * q;
}

// The cast holds only for kinds created through Make, which stores a Transform's id; Capture
// therefore handles Float and widget kinds before it gets here. Null means the object is gone.
Transform* TransformOf(const Slot& s) { return static_cast<Transform*>(detail::ResolveObject(s.subject)); }

// Arc length along the pooled points of a path, from its (just captured) first point.
float MeasurePath(tween::PathPoint* pts, uint32_t count) {
  // Needs at least one point; DOLocalPath provides it by counting the start.
  pts[0].distance = 0;
  for (uint32_t i = 1; i < count; ++i) pts[i].distance = pts[i - 1].distance + Distance(pts[i - 1].position, pts[i].position);
  return count ? pts[count - 1].distance : 0.0f;
}

// Here u is a share of the total length, not of the number of points, so speed does not jump
// between long and short segments. With distances 0, 1 and 4, u = 0.5 gives d = 2, one third into
// the second segment. Eases that overshoot are held at the ends.
Vector3 PathAt(const tween::PathPoint* pts, uint32_t count, float u) {
  if (count == 0) return {};
  const float total = pts[count - 1].distance;
  if (u <= 0.0f) return pts[0].position;
  if (u >= 1.0f || total <= 0) return pts[count - 1].position;
  const float d = u * total;
  // First point whose distance is past d: the segment ends there.
  const tween::PathPoint* it = std::upper_bound(pts, pts + count, d, [](float v, const tween::PathPoint& p) { return v < p.distance; });
  // Rounding may bring d up to the last distance, and then no point lies past it. Stepping back
  // from any other result is valid, because the first distance is 0 and d is not below it.
  if (it == pts + count) return pts[count - 1].position;
  const tween::PathPoint& b = *it;
  const tween::PathPoint& a = *(it - 1);
  const float len = b.distance - a.distance;
  const float f = len > 0 ? (d - a.distance) / len : 1.0f;
  return Lerp(a.position, b.position, f);
}

}  // namespace

// Reads the start value when the tween begins, not when it is created, so a delayed tween sets off
// from wherever its object is by then. It also measures the size of the change, which speed-based
// tweens need for their duration.
void TweenManager::Impl::Capture(uint32_t index) {
  Slot& s = slots[index];
  s.started = true;
  float change = 0;
  if (s.kind == Kind::Float) {
    if (!Alive(s.subject)) return;
    // The getter is user code and may create or kill tweens. The raised depth keeps this slot from
    // being reclaimed meanwhile, and s stays valid because chunks never move. Without a getter the
    // start is 0.
    s.a[0] = cold[index].getter ? RunUserCode(cold[index].getter) : 0.0f;
    change = std::abs(s.b[0] - s.a[0]);
  } else if (tween::IsWidget(s.kind)) {
    if (!Alive(s.subject)) return;
    change = tween::CaptureWidget(s);
  } else {
    Transform* t = TransformOf(s);
    if (!t) return;
    switch (s.kind) {
      case Kind::Move: Put(s.a, t->position()); change = Distance(V(s.a), V(s.b)); break;
      case Kind::MoveAxis: s.a[0] = t->position()[s.axis]; change = std::abs(s.b[0] - s.a[0]); break;
      case Kind::LocalMove: Put(s.a, t->localPosition()); change = Distance(V(s.a), V(s.b)); break;
      case Kind::LocalMoveAxis: s.a[0] = t->localPosition()[s.axis]; change = std::abs(s.b[0] - s.a[0]); break;
      case Kind::RotateFast:
        Put(s.a, t->rotation());
        PrepareSlerp(s);
        // p0 is the angle between the quaternions, half the angle of the turn. Doubling it makes a
        // speed mean degrees per second.
        change = 2.0f * s.p0 * kRad2Deg;
        break;
      case Kind::LocalRotateFast:
        Put(s.a, t->localRotation());
        PrepareSlerp(s);
        change = 2.0f * s.p0 * kRad2Deg;
        break;
      case Kind::RotateBeyond: Put(s.a, t->eulerAngles()); change = Distance(V(s.a), V(s.b)); break;
      case Kind::LocalRotateBeyond: Put(s.a, t->localEulerAngles()); change = Distance(V(s.a), V(s.b)); break;
      case Kind::Scale: Put(s.a, t->localScale()); change = Distance(V(s.a), V(s.b)); break;
      case Kind::ScaleAxis: s.a[0] = t->localScale()[s.axis]; change = std::abs(s.b[0] - s.a[0]); break;
      // A punch ends where it began, so the length of the punch vector serves as its change.
      case Kind::Punch: Put(s.a, t->localScale()); change = V(s.b).Magnitude(); break;
      case Kind::Jump: Put(s.a, t->position()); change = Distance(V(s.a), V(s.b)); break;
      case Kind::LocalPath:
        // Replaces the position stored at creation before measuring, since the first segment's
        // length depends on it.
        points[s.pathFirst].position = t->localPosition();
        change = MeasurePath(&points[s.pathFirst], s.pathCount);
        break;
      default: break;
    }
  }
  // Until here duration holds the speed: 10 units at speed 4 become 2.5 seconds. Running this
  // twice with speedBased set would treat the seconds as a speed. A speed of 0 gives duration 0,
  // which AdvanceTween completes at once.
  if (s.speedBased) s.duration = s.duration > 0 ? change / s.duration : 0.0f;
}

void TweenManager::Impl::Apply(uint32_t index, int cycle, float pos, float extraLoops) {
  const ObjectId subject = slots[index].subject;
  Object* o = subject ? detail::ResolveObject(subject) : nullptr;
  // A subject that is set but gone means nothing is written. A slot with no subject goes on with
  // null, which a setter-driven tween can use.
  if (subject && !o) return;
  ApplyTo(o, index, cycle, pos, extraLoops);
}

void TweenManager::Impl::ApplyTo(Object* subject, uint32_t index, int cycle, float pos, float extraLoops) {
  // A setter, or a slider's listeners, may run anything.
  const UserCodeScope inUserCode(*this);
  Slot& s = slots[index];
  // Zero duration counts as finished, and the cap absorbs a position slightly past the end.
  float t = s.duration > 0 ? std::min(pos / s.duration, 1.0f) : 1.0f;
  if (s.loopType == LoopType::Yoyo && (cycle & 1)) t = 1.0f - t;
  const float u = EvaluateEase(s.ease, t, s.easeA, s.easeP);
  // Whole changes can come from the enclosing sequence's loops and from the tween's own; both add
  // up.
  const float k = extraLoops + (s.loopType == LoopType::Incremental ? static_cast<float>(cycle) : 0.0f);

  if (s.kind == Kind::Float) {
    if (cold[index].setter) cold[index].setter(Mix(s.a[0], s.b[0], u, k));
    return;
  }
  if (tween::IsWidget(s.kind)) {
    tween::ApplyWidget(subject, s, u, k);
    return;
  }
  Transform* tr = static_cast<Transform*>(subject);
  switch (s.kind) {
    case Kind::Move: tr->SetPosition(Mix(V(s.a), V(s.b), u, k)); break;
    case Kind::MoveAxis: {
      // Reads the current position and replaces one component, so tweens on different axes of the
      // same object can run side by side.
      Vector3 p = tr->position();
      p[s.axis] = Mix(s.a[0], s.b[0], u, k);
      tr->SetPosition(p);
      break;
    }
    case Kind::LocalMove: tr->SetLocalPosition(Mix(V(s.a), V(s.b), u, k)); break;
    case Kind::LocalMoveAxis: {
      Vector3 p = tr->localPosition();
      p[s.axis] = Mix(s.a[0], s.b[0], u, k);
      tr->SetLocalPosition(p);
      break;
    }
    case Kind::RotateFast: tr->SetRotation(RotateMix(s, u, k)); break;
    case Kind::LocalRotateFast: tr->SetLocalRotation(RotateMix(s, u, k)); break;
    case Kind::RotateBeyond: tr->SetRotation(Quaternion::Euler(EulerMix(V(s.a), V(s.b), u, k))); break;
    case Kind::LocalRotateBeyond: tr->SetLocalRotation(Quaternion::Euler(EulerMix(V(s.a), V(s.b), u, k))); break;
    case Kind::Scale: tr->SetLocalScale(Mix(V(s.a), V(s.b), u, k)); break;
    case Kind::ScaleAxis: {
      Vector3 sc = tr->localScale();
      sc[s.axis] = Mix(s.a[0], s.b[0], u, k);
      tr->SetLocalScale(sc);
      break;
    }
    case Kind::Punch: {
      // Restores the captured scale exactly instead of relying on the sine to reach zero.
      if (u >= 1.0f) {
        tr->SetLocalScale(V(s.a));
        break;
      }
      // p0 is the number of full waves. With p0 = 2 and u = 0.125 the sine is 1, and the fade
      // leaves 0.875 of the punch. Elasticity scales only the negative half-waves; at 0 they
      // vanish.
      float wave = std::sin(2.0f * kPi * s.p0 * u);
      if (wave < 0) wave *= s.p1;
      tr->SetLocalScale(V(s.a) + V(s.b) * (wave * (1.0f - u)));
      break;
    }
    case Kind::Jump: {
      Vector3 p = Mix(V(s.a), V(s.b), u, k);
      const float hops = u * s.p1;
      // Two hops at u = 0.25 give phase 0.5 and a height of 4 * p0 * 0.25 = p0, the peak. From u =
      // 1 on the phase is 0, so an overshooting ease cannot start another hop.
      const float phase = u >= 1.0f ? 0.0f : hops - std::floor(hops);
      p.y += 4.0f * s.p0 * phase * (1.0f - phase);
      tr->SetPosition(p);
      break;
    }
    case Kind::LocalPath: {
      // The point pool is a vector that can reallocate, unlike the slots, so this pointer must not
      // be kept across a call that may add paths.
      const tween::PathPoint* pts = &points[s.pathFirst];
      Vector3 p = PathAt(pts, s.pathCount, u);
      if (k != 0.0f) p += (pts[s.pathCount - 1].position - pts[0].position) * k;
      tr->SetLocalPosition(p);
      break;
    }
    default: break;
  }
}

// Position and cycle are stored before each ApplyTo, since a setter may run code that looks at or
// changes this tween.
void TweenManager::Impl::AdvanceTween(Object* subject, uint32_t index, float dt) {
  Slot& s = slots[index];
  if (s.duration <= 0) {  // nothing to play: the end value at once (infinite loops included)
    // Cycle 0 matters: an odd Yoyo cycle would turn the end value into the start value.
    ApplyTo(subject, index, 0, 0.0f, 0);
    CompleteSlot(index);
    return;
  }
  s.position += dt;
  if (s.position < s.duration) {
    ApplyTo(subject, index, s.cycle, s.position, 0);
    return;
  }
  // One long step can cover several loops: duration 1, cycle 1 and position 3.5 pass 3 loops,
  // leaving cycle 4 and position 0.5. Infinite tweens have loops = -1 and skip the test below.
  const double passed = std::floor(static_cast<double>(s.position) / s.duration);
  if (s.loops > 0 && s.cycle + passed >= s.loops) {
    // Ends on the last loop's index, not the count, because the final value depends on it: a Yoyo
    // of 2 loops finishes at cycle 1, back at its start, and an Incremental one of 3 finishes
    // three changes from it.
    s.cycle = s.loops - 1;
    s.position = s.duration;
    ApplyTo(subject, index, s.cycle, s.duration, 0);
    CompleteSlot(index);
    return;
  }
  s.cycle += static_cast<int>(passed);
  s.position = std::max(0.0f, static_cast<float>(s.position - passed * s.duration));
  ApplyTo(subject, index, s.cycle, s.position, 0);
}

// ---- Creation ----

namespace {

// Holds references for the length of one creation function; they survive pool growth because
// chunks don't move.
struct Made {
  TweenManager::Impl& m;
  uint32_t index;
  Slot& s;
};

// Finds the manager through the transform's own world and treats a negative duration as 0.
Made Make(Transform& t, Kind kind, float duration) {
  TweenManager::Impl& m = t.gameObject().world().Service<TweenManager>().impl();
  const uint32_t index = m.NewSlot(kind, t.id());
  Slot& s = m.slots[index];
  s.duration = std::max(0.0f, duration);
  return {m, index, s};
}

Tween Axis(Transform& t, Kind kind, int axis, float to, float duration) {
  Made k = Make(t, kind, duration);
  k.s.axis = static_cast<uint8_t>(axis);
  // A single-axis target sits in b[0] whatever the axis; Capture puts the start in a[0] to match.
  k.s.b[0] = to;
  return k.m.HandleOf(k.index);
}

Tween Vec(Transform& t, Kind kind, Vector3 to, float duration) {
  Made k = Make(t, kind, duration);
  Put(k.s.b, to);
  return k.m.HandleOf(k.index);
}

}  // namespace

Tween DOMove(Transform& t, Vector3 to, float duration) { return Vec(t, Kind::Move, to, duration); }
Tween DOMoveX(Transform& t, float to, float duration) { return Axis(t, Kind::MoveAxis, 0, to, duration); }
Tween DOMoveY(Transform& t, float to, float duration) { return Axis(t, Kind::MoveAxis, 1, to, duration); }
Tween DOMoveZ(Transform& t, float to, float duration) { return Axis(t, Kind::MoveAxis, 2, to, duration); }
Tween DOLocalMove(Transform& t, Vector3 to, float duration) { return Vec(t, Kind::LocalMove, to, duration); }
Tween DOLocalMoveX(Transform& t, float to, float duration) { return Axis(t, Kind::LocalMoveAxis, 0, to, duration); }
Tween DOLocalMoveY(Transform& t, float to, float duration) { return Axis(t, Kind::LocalMoveAxis, 1, to, duration); }
Tween DOLocalMoveZ(Transform& t, float to, float duration) { return Axis(t, Kind::LocalMoveAxis, 2, to, duration); }

// Beyond360 interpolates the Euler angles one by one, so 0 to 720 makes two full turns. The other
// mode goes through quaternions and takes the short way: from 0, a target of 270 turns 90 degrees
// backwards.
Tween DORotate(Transform& t, Vector3 to, float duration, RotateMode mode) {
  if (mode == RotateMode::Beyond360) return Vec(t, Kind::RotateBeyond, to, duration);
  Made k = Make(t, Kind::RotateFast, duration);
  Put(k.s.b, Quaternion::Euler(to));
  return k.m.HandleOf(k.index);
}

Tween DOLocalRotate(Transform& t, Vector3 to, float duration, RotateMode mode) {
  if (mode == RotateMode::Beyond360) return Vec(t, Kind::LocalRotateBeyond, to, duration);
  Made k = Make(t, Kind::LocalRotateFast, duration);
  Put(k.s.b, Quaternion::Euler(to));
  return k.m.HandleOf(k.index);
}

Tween DOScale(Transform& t, Vector3 to, float duration) { return Vec(t, Kind::Scale, to, duration); }
Tween DOScale(Transform& t, float to, float duration) { return Vec(t, Kind::Scale, {to, to, to}, duration); }
Tween DOScaleX(Transform& t, float to, float duration) { return Axis(t, Kind::ScaleAxis, 0, to, duration); }
Tween DOScaleY(Transform& t, float to, float duration) { return Axis(t, Kind::ScaleAxis, 1, to, duration); }
Tween DOScaleZ(Transform& t, float to, float duration) { return Axis(t, Kind::ScaleAxis, 2, to, duration); }

// The punch vector is an offset added to the starting scale, not a scale to reach. A vibrato of 0
// or less leaves the scale still for the whole duration.
Tween DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  Made k = Make(t, Kind::Punch, duration);
  Put(k.s.b, punch);
  k.s.p0 = static_cast<float>(std::max(vibrato, 0));
  k.s.p1 = std::clamp(elasticity, 0.0f, 1.0f);
  return k.m.HandleOf(k.index);
}

Tween DOJump(Transform& t, Vector3 to, float power, int count, float duration) {
  Made k = Make(t, Kind::Jump, duration);
  Put(k.s.b, to);
  k.s.p0 = power;
  // At least one hop, since a count of 0 would flatten the jump into a slide.
  k.s.p1 = static_cast<float>(std::max(count, 1));
  return k.m.HandleOf(k.index);
}

Tween DOLocalPath(Transform& t, std::span<const Vector3> waypoints, float duration, PathType type, int resolution) {
  (void)type;  // Linear is the only type: resolution would subdivide curved segments
  Made k = Make(t, Kind::LocalPath, duration);
  TweenManager::Impl& m = k.m;
  const uint32_t count = static_cast<uint32_t>(waypoints.size()) + 1;  // the start point, then the waypoints
  uint32_t sizeClass = 0;
  // Allocation may move the pool, so the slot keeps an index rather than a pointer. The size class
  // is stored with it because FreePoints needs it to release the span.
  const uint32_t first = m.AllocPoints(count, sizeClass);
  Slot& s = k.s;
  s.pathFirst = first;
  s.pathCount = count;
  s.pathClass = sizeClass;
  s.p0 = static_cast<float>(resolution);
  for (uint32_t i = 0; i < waypoints.size(); ++i) m.points[first + 1 + i].position = waypoints[i];
  m.points[first].position = t.localPosition();  // replaced by the position at start
  return m.HandleOf(k.index);
}

}  // namespace engine
