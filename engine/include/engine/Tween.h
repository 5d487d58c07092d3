#pragma once
// Tweens: values driven over time by an ease, alone or in sequences. Units: seconds, degrees,
// world units (UI units for rect transforms).
//
// How a tween lives
//   * Created by a kind function (DOMove, DOScale, ...) or TweenManager::Float/NewSequence; it
//     belongs to the world's TweenManager, which advances every live tween once per frame in the
//     Tweens slot of the frame (after routines, before LateUpdate), by world.time.deltaTime, or by
//     unscaledDeltaTime for tweens marked SetUnscaled(). Time scale 0 freezes scaled tweens.
//     A tween created before the Tweens slot of a frame advances in that same frame; one created
//     while the tweens are being advanced (from a callback) first advances in the next frame.
//   * Start values are captured when the tween first plays: at its first advance once its delay
//     has passed (inside a sequence: when the sequence's playhead first reaches it). Until then
//     nothing is written to the target.
//   * It ends when its last loop completes (the end value is written, then OnComplete, then
//     OnKill fire) or when it is killed (OnKill fires, OnComplete does not). Either way its handle
//     reads as not active from then on, and OnKill has fired exactly once.
//   * Targets: every tween has a target object (by default the component it animates; a sequence
//     has the one given at creation, or none). KillTweensOf/PauseTweensOf/PlayTweensOf match
//     top-level tweens and sequences by that target exactly (a GameObject and its Transform are
//     different targets). Tweens run whatever the activation of their target.
//   * Destroyed targets: a top-level tween whose target or animated object has been destroyed is
//     dropped silently at its next advance, and so is a sequence whose own target or any nested
//     tween's target is gone. "Silently" means no OnComplete and no OnKill: those callbacks
//     usually restore state on that very target, which no longer exists.
//   * World teardown drops every tween without callbacks.
//
// Memory: tweens, sequence children, path waypoints and callbacks live in pooled storage that
// only grows (warm-up); in steady state starting, advancing and killing tweens allocate nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/FrameSystem.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Small-buffer callables
// ---------------------------------------------------------------------------------------------

/// A move-only callable stored inline in `Capacity` bytes, never on the heap. A callable that does
/// not fit (or needs more than max_align_t alignment) is refused at compile time: capture a
/// pointer to a larger state object instead. 48 bytes hold six pointers or three Refs and a float.
template <class Signature, size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
  InlineFunction(F&& f) {  // NOLINT: implicit on purpose, like std::function
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= Capacity,
                  "InlineFunction: this callable's captures do not fit inline; capture a pointer to a state object");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "InlineFunction: over-aligned callable");
    static_assert(std::is_nothrow_move_constructible_v<Fn>, "InlineFunction: callable must be nothrow-movable");
    ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(f));
    invoke_ = [](void* self, Args... args) -> R { return (*static_cast<Fn*>(self))(std::forward<Args>(args)...); };
    manage_ = [](void* dst, void* src) noexcept {
      if (dst) ::new (dst) Fn(std::move(*static_cast<Fn*>(src)));
      static_cast<Fn*>(src)->~Fn();
    };
  }
  InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return invoke_ != nullptr; }
  R operator()(Args... args) const { return invoke_(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...); }
  /// Drops the callable (its destructor runs).
  void Reset() {
    if (manage_) manage_(nullptr, buffer_);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

 private:
  void MoveFrom(InlineFunction& o) {
    if (!o.invoke_) return;
    o.manage_(buffer_, o.buffer_);
    invoke_ = o.invoke_;
    manage_ = o.manage_;
    o.invoke_ = nullptr;
    o.manage_ = nullptr;
  }
  alignas(std::max_align_t) unsigned char buffer_[Capacity];
  R (*invoke_)(void*, Args...) = nullptr;
  void (*manage_)(void* dst, void* src) noexcept = nullptr;
};

/// What OnComplete, OnKill and AppendCallback take.
using TweenCallback = InlineFunction<void()>;
/// The getter and setter of a generic float tween.
using FloatGetter = InlineFunction<float()>;
using FloatSetter = InlineFunction<void(float)>;

// ---------------------------------------------------------------------------------------------
// Eases
// ---------------------------------------------------------------------------------------------

/// Ease curves: maps normalised time t in [0, 1] to progress; every one gives f(0)=0, f(1)=1.
/// Back and Elastic overshoot the range in between; Bounce stays inside it.
enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  /// Flashes between start and end: 2F+1 linear strokes of equal time (F = `amplitude`, whole
  /// number, default 1): start→end, end→start, ..., start→end. f(0)=0, f(1)=1.
  Flash,
};

/// The ease a tween has when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// Passing this as an ease parameter picks the ease's default (Back overshoot 1.70158; Elastic
/// amplitude 1 and period 0.3; Flash 1 flash).
inline constexpr float kEaseDefault = -1.0f;
/// Number of eases, for tables over every ease.
inline constexpr int kEaseCount = static_cast<int>(Ease::Flash) + 1;

/// The ease's progress at normalised time t (not clamped: Back eases may leave [0, 1]).
/// `amplitude`: Back's overshoot, Elastic's amplitude, Flash's flash count; `period`: Elastic's
/// period in normalised time. Negative picks the default.
float EvaluateEase(Ease ease, float t, float amplitude = kEaseDefault, float period = kEaseDefault);
/// The ease's name as written in this header ("OutQuad"), for test output and tools.
const char* EaseName(Ease ease);

// ---------------------------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------------------------

enum class LoopType : uint8_t {
  Restart,      ///< each loop jumps back to the start values and plays again
  Yoyo,         ///< odd loops play backwards (the forward motion retraced in time)
  Incremental,  ///< each loop continues from the last end value by the same change, without limit
};

enum class RotateMode : uint8_t {
  Fast,       ///< to the target orientation the shortest way (spherical interpolation)
  Beyond360,  ///< component-wise Euler interpolation without wrapping: (0,0,360) is a full turn
};

enum class PathType : uint8_t {
  Linear,  ///< straight segments between waypoints
};

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

class TweenManager;
class Transform;
class World;
class MeshRenderer;
namespace tween { struct HandleAccess; }
namespace ui {
class RectTransform;
class Slider;
class Image;
}  // namespace ui

/// A handle on a tween or sequence: manager, slot index and generation. It reads as not active
/// once the tween completed or was killed, even after the slot is reused; every call on such a
/// handle is a no-op. Setters return the handle for chaining. A default handle refers to nothing.
class Tween {
 public:
  constexpr Tween() = default;

  /// True from creation until the tween completes or is killed (nested tweens: while their sequence lives).
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  bool IsSequence() const;
  /// Kills without completing (OnKill fires, OnComplete does not). With `complete` it first jumps
  /// to the end of its last loop (infinite loops and sequences: of the current loop; a sequence
  /// plays there, firing the callbacks it passes) and OnComplete fires. No-op on a dead handle;
  /// refused (with a warning) for a tween inside a sequence.
  void Kill(bool complete = false);
  /// Pauses / resumes (top-level tweens and sequences only).
  void Pause();
  void Play();
  /// Back to the start values (captured ones are kept, so it replays the same motion), the delay
  /// waited again, loops counted from 0, playing. A sequence rewinds its children, last first.
  /// Top-level tweens and sequences only.
  void Restart();

  /// Ease of this tween (default kDefaultEase). Ignored on sequences: they play their children's timeline linearly.
  Tween& SetEase(Ease ease, float amplitude = kEaseDefault, float period = kEaseDefault);
  /// Number of loops (-1: for ever; 0 counts as 1) and how each repeats. Set before the tween is
  /// appended to a sequence; inside a sequence an infinite count plays once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Seconds to wait before the tween starts (before its start values are captured). Set before it first plays.
  Tween& SetDelay(float seconds);
  /// Reads the duration given at creation as a speed: change per second (units, degrees or scale units,
  /// see each kind). The duration becomes |change| / speed when the start values are captured.
  /// Top-level tweens only (ignored once appended to a sequence).
  Tween& SetSpeedBased(bool speedBased = true);
  /// Advance by unscaled time (ignores world.time.timeScale). Top-level tweens and sequences.
  Tween& SetUnscaled(bool unscaled = true);
  /// The object kill/pause-by-target matches (replaces the default target).
  Tween& SetTarget(const Object& target);
  Tween& SetTarget(ObjectId target);
  /// Fires once, after the end value of the last loop is written (a nested tween: each time its
  /// sequence plays past its end, forwards).
  Tween& OnComplete(TweenCallback callback);
  /// Fires exactly once when the tween dies: killed, killed by target, KillAll, or completed (after
  /// OnComplete). A nested tween's fires when its sequence dies, before the sequence's own. Not
  /// fired when the tween is dropped because its target was destroyed.
  Tween& OnKill(TweenCallback callback);

  /// Seconds of one loop (for a speed-based tween 0 until it starts; for a sequence its timeline length).
  float Duration() const;
  /// Seconds played in the current loop.
  float Elapsed() const;
  /// Loops completed so far.
  int CompletedLoops() const;
  /// The target kill/pause-by-target match.
  ObjectId target() const;
  /// Forgets the tween (the tween itself goes on).
  void Reset() { *this = Tween{}; }
  bool operator==(const Tween&) const = default;

 protected:
  friend struct tween::HandleAccess;
  Tween(uint32_t manager, uint32_t index, uint32_t generation) : manager_(manager), index_(index), generation_(generation) {}
  uint32_t manager_ = 0;  ///< serial of the owning manager (0: none)
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// A handle on a sequence: a timeline of nested tweens, intervals and callbacks. Children are
/// owned by the sequence (they die with it and are not reached by kill/pause-by-target). Building
/// is refused with a warning once the sequence has started playing, and for a tween that already
/// played, is in another sequence, or is itself a sequence (sequences do not nest).
class Sequence : public Tween {
 public:
  constexpr Sequence() = default;
  /// Adds `tween` at the end of the timeline (after its own delay, which counts as part of its span).
  Sequence& Append(Tween tween);
  /// Adds `tween` starting with the last Append or AppendInterval (at 0 if there was none).
  Sequence& Join(Tween tween);
  /// Adds `seconds` of nothing at the end.
  Sequence& AppendInterval(float seconds);
  /// Calls `callback` when the playhead passes the current end, going forwards (never backwards in a yoyo).
  Sequence& AppendCallback(TweenCallback callback);

  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetUnscaled(bool unscaled = true) { Tween::SetUnscaled(unscaled); return *this; }
  Sequence& SetTarget(const Object& target) { Tween::SetTarget(target); return *this; }
  Sequence& OnComplete(TweenCallback callback) { Tween::OnComplete(std::move(callback)); return *this; }
  Sequence& OnKill(TweenCallback callback) { Tween::OnKill(std::move(callback)); return *this; }

 private:
  friend struct tween::HandleAccess;
  using Tween::Tween;
};

// ---------------------------------------------------------------------------------------------
// The manager
// ---------------------------------------------------------------------------------------------

/// The world's tween service: `world.Service<engine::TweenManager>()`. Registers itself for
/// FramePhase::Tweens and advances every live tween there, once per frame.
class TweenManager final : public FrameSystem {
 public:
  explicit TweenManager(World& world);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void OnFramePhase(FramePhase phase) override;
  /// Advances every live top-level tween by `scaledSeconds` (or `unscaledSeconds` when marked unscaled).
  void Advance(float scaledSeconds, float unscaledSeconds);

  /// A new empty sequence with `target` (none by default) for kill/pause-by-target.
  Sequence NewSequence(ObjectId target = {});
  Sequence NewSequence(const Object& target) { return NewSequence(target.id()); }
  /// A tween of any float from getter() to `to`. With `owner` set, the tween is dropped silently
  /// once that object is destroyed (so the getter/setter may capture a raw pointer to it), and it
  /// is the tween's target. Speed-based change: |to − start|.
  Tween Float(FloatGetter getter, FloatSetter setter, float to, float duration, ObjectId owner = {});

  /// Kills the live top-level tweens and sequences whose target is `target`; returns how many.
  /// Walks every live tween (linear in their number).
  int KillTweensOf(ObjectId target, bool complete = false);
  int KillTweensOf(const Object& target, bool complete = false) { return KillTweensOf(target.id(), complete); }
  /// Pauses / resumes the live top-level tweens and sequences whose target is `target`; returns how many.
  int PauseTweensOf(ObjectId target);
  int PauseTweensOf(const Object& target) { return PauseTweensOf(target.id()); }
  int PlayTweensOf(ObjectId target);
  int PlayTweensOf(const Object& target) { return PlayTweensOf(target.id()); }
  /// Kills every live tween (OnKill fires for each); returns how many top-level ones died.
  int KillAll(bool complete = false);

  /// Live top-level tweens and sequences.
  int ActiveCount() const;
  /// Slots in the pool (live, nested or free).
  size_t Capacity() const;
  /// Grows the pools so that `tweens` tweens (with `pathPoints` waypoints in all) fit without allocating.
  void Reserve(size_t tweens, size_t pathPoints = 0);

  World& world() const { return world_; }

  /// Internals, for the module's own source files.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  World& world_;
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------------------------
// Tween kinds. Each targets the component it animates and reaches its manager through the
// component's world. "Change" is what a speed-based tween divides by its speed.
// ---------------------------------------------------------------------------------------------

/// World position to `to`. Change: distance.
Tween DOMove(Transform& transform, Vector3 to, float duration);
/// World x (y, z) only; the other axes follow whatever else moves them. Change: |Δ| along the axis.
Tween DOMoveX(Transform& transform, float to, float duration);
Tween DOMoveY(Transform& transform, float to, float duration);
Tween DOMoveZ(Transform& transform, float to, float duration);
/// Local position to `to`. Change: distance.
Tween DOLocalMove(Transform& transform, Vector3 to, float duration);
Tween DOLocalMoveX(Transform& transform, float to, float duration);
Tween DOLocalMoveY(Transform& transform, float to, float duration);
Tween DOLocalMoveZ(Transform& transform, float to, float duration);
/// World rotation to the Euler angles `to` (degrees). Fast: shortest way, change = angle between
/// start and end. Beyond360: from the start Euler angles (each in [0, 360)) to `to` component-wise,
/// the rotation set from the interpolated angles every frame; change = |to − start| (degrees).
/// Incremental loops add the whole change each loop without limit (a continuous spin).
Tween DORotate(Transform& transform, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
/// The same on the local rotation.
Tween DOLocalRotate(Transform& transform, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
/// Local scale to `to` (or uniformly to `to`). Change: |Δscale|.
Tween DOScale(Transform& transform, Vector3 to, float duration);
Tween DOScale(Transform& transform, float to, float duration);
/// Local scale x (y, z) only.
Tween DOScaleX(Transform& transform, float to, float duration);
Tween DOScaleY(Transform& transform, float to, float duration);
Tween DOScaleZ(Transform& transform, float to, float duration);
/// Punches the local scale: start + punch·sin(2π·vibrato·u)·(1 − u) with u the eased time, the
/// swings to the opposite side scaled by `elasticity` (0..1; 1 swings fully). `vibrato` is the
/// number of oscillations over the duration. Ends exactly at the start scale. Change: |punch|.
Tween DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
/// Jumps the world position to `to`: along the straight line by the eased time u, plus `count`
/// parabolic hops of height `power` (world y) above that line; lands exactly on `to`.
/// Change: straight-line distance.
Tween DOJump(Transform& transform, Vector3 to, float power, int count, float duration);
/// Moves the local position from where it is at start through `waypoints` (copied; local space,
/// not relative). Linear segments at constant speed along the path (time is shared by arc length,
/// so a zero-length first segment takes no time). `resolution` is kept for curved path types and
/// unused by Linear. Restart loops jump back to the start point. Change: path length.
Tween DOLocalPath(Transform& transform, std::span<const Vector3> waypoints, float duration,
                  PathType type = PathType::Linear, int resolution = 10);

// ---- UI and render components ----

/// UI anchored position to `to` (canvas units). Change: distance.
Tween DOAnchorPos(ui::RectTransform& rect, Vector2 to, float duration);
/// UI anchored position to where it is at start plus `offset` (canvas units). Change: |offset|.
Tween DOAnchorPosBy(ui::RectTransform& rect, Vector2 offset, float duration);
/// The renderer's `color.a` (the fade of its material) to `alpha`. Change: |Δalpha|.
Tween DOFade(MeshRenderer& renderer, float alpha, float duration);
/// The slider's value to `to` (SetValue clamps it into the slider's range). Change: |Δvalue|.
Tween DOValue(ui::Slider& slider, float to, float duration);
/// The image's fillAmount to `to`. Change: |Δfill|.
Tween DOFillAmount(ui::Image& image, float to, float duration);

}  // namespace engine
