// Tween kinds on UI and render components: anchored position, material alpha, slider value,
// image fill. Kept apart so the core kinds depend on nothing but the transform.

#include <algorithm>
#include <cmath>

#include "TweenInternal.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace engine {

using tween::Kind;
using tween::Slot;

namespace tween {

// CaptureWidget and ApplyWidget handle these same four kinds, so a new widget kind has to be added
// in all three places.
bool IsWidget(Kind kind) {
  return kind == Kind::AnchorPos || kind == Kind::MeshAlpha || kind == Kind::SliderValue || kind == Kind::ImageFill;
}

namespace {
constexpr uint8_t kByOffset = 1;  // Slot::axis of an AnchorPos tween that moves by an offset

// The cast is unchecked: T must be the type that the slot's kind was created for, which the typed
// DO functions below ensure.
template <class T>
T* SubjectOf(const Slot& s) {
  return static_cast<T*>(detail::ResolveObject(s.subject));
}
// k adds whole start-to-end distances on top of the blend: from 2 to 6 with u 0.5, k 0 gives 4 and
// k 1 gives 8.
float Mix(float a, float b, float u, float k) { return a * (1.0f - u) + b * u + (b - a) * k; }
}  // namespace

// Reads the start value into a and returns the distance to the end. The subject must still
// resolve, because it is dereferenced without a check. From (10, 20) with offset (3, 4), b becomes
// (13, 24) and the result is 5.
float CaptureWidget(Slot& s) {
  switch (s.kind) {
    case Kind::AnchorPos: {
      const Vector2 p = SubjectOf<ui::RectTransform>(s)->anchoredPosition();
      s.a[0] = p.x;
      s.a[1] = p.y;
      if (s.axis == kByOffset) {  // the end is the start plus the offset kept in b
        s.b[0] += p.x;
        s.b[1] += p.y;
      }
      return (Vector2{s.b[0], s.b[1]} - p).Length();
    }
    case Kind::MeshAlpha: s.a[0] = SubjectOf<MeshRenderer>(s)->color.a; break;
    case Kind::SliderValue: s.a[0] = SubjectOf<ui::Slider>(s)->value(); break;
    case Kind::ImageFill: s.a[0] = SubjectOf<ui::Image>(s)->fillAmount; break;
    default: return 0;
  }
  return std::abs(s.b[0] - s.a[0]);
}

// Anchored positions and slider values go through their setters, so a slider still clamps and
// rounds. Alpha and fill are written raw, including any overshoot past the end.
void ApplyWidget(Object* subject, const Slot& s, float u, float k) {
  switch (s.kind) {
    case Kind::AnchorPos:
      static_cast<ui::RectTransform*>(subject)->SetAnchoredPosition({Mix(s.a[0], s.b[0], u, k), Mix(s.a[1], s.b[1], u, k)});
      break;
    case Kind::MeshAlpha: static_cast<MeshRenderer*>(subject)->color.a = Mix(s.a[0], s.b[0], u, k); break;
    case Kind::SliderValue: static_cast<ui::Slider*>(subject)->SetValue(Mix(s.a[0], s.b[0], u, k)); break;
    case Kind::ImageFill: static_cast<ui::Image*>(subject)->fillAmount = Mix(s.a[0], s.b[0], u, k); break;
    default: break;
  }
}

}  // namespace tween

namespace {
Tween MakeWidget(Component& c, Kind kind, float to0, float to1, float duration) {
  TweenManager::Impl& m = c.gameObject().world().Service<TweenManager>().impl();
  const uint32_t index = m.NewSlot(kind, c.id());
  Slot& s = m.slots[index];
  s.b[0] = to0;
  s.b[1] = to1;
  // A negative or NaN duration becomes 0, since the comparison inside max fails for both.
  s.duration = std::max(0.0f, duration);
  return m.HandleOf(index);
}
}  // namespace

Tween DOAnchorPos(ui::RectTransform& rect, Vector2 to, float duration) {
  return MakeWidget(rect, Kind::AnchorPos, to.x, to.y, duration);
}
Tween DOAnchorPosBy(ui::RectTransform& rect, Vector2 offset, float duration) {
  Tween t = MakeWidget(rect, Kind::AnchorPos, offset.x, offset.y, duration);
  // Until capture, b holds the offset. The flag must be set before CaptureWidget runs, or the
  // offset would be taken as an absolute position.
  rect.gameObject().world().Service<TweenManager>().impl().slots[tween::HandleAccess::Index(t)].axis = tween::kByOffset;
  return t;
}
Tween DOFade(MeshRenderer& renderer, float alpha, float duration) {
  return MakeWidget(renderer, Kind::MeshAlpha, alpha, 0, duration);
}
Tween DOValue(ui::Slider& slider, float to, float duration) { return MakeWidget(slider, Kind::SliderValue, to, 0, duration); }
Tween DOFillAmount(ui::Image& image, float to, float duration) { return MakeWidget(image, Kind::ImageFill, to, 0, duration); }

}  // namespace engine
