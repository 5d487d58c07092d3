// Canvas groups, the listener list, graphics, buttons and sliders.

#include <cmath>

#include "engine/Log.h"
#include "engine/Ui.h"

namespace engine::ui {

// ---- CanvasGroup ----

CanvasGroup::State CanvasGroup::Resolve(const GameObject& object) {
  // Combines the enabled groups on the object and all its ancestors. Alphas multiply, so 0.5 under
  // 0.5 gives 0.25, and a single false flag anywhere makes the result false.
  State s;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    auto* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    // A non-finite alpha counts as 1, so one bad group cannot spread NaN to everything under it.
    s.alpha *= Mathf::Clamp01(std::isfinite(g->alpha) ? g->alpha : 1.0f);
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
  return s;
}

// ---- UiEvent ----

UiEvent::UiEvent(const UiEvent& other) : nextId_(other.nextId_) {
  // Only persistent entries, those with id 0, are copied; listeners added at run time stay with
  // the original.
  for (const Entry& e : other.entries_)
    if (e.id == 0) entries_.push_back(e);
}

UiEvent& UiEvent::operator=(const UiEvent& other) {
  // Without this test, assigning an event to itself would clear the entries it is about to copy.
  if (this != &other) {
    entries_.clear();
    for (const Entry& e : other.entries_)
      if (e.id == 0) entries_.push_back(e);
    nextId_ = other.nextId_;
  }
  return *this;
}

// Returns the id to pass to RemoveListener, or 0 if the listener was empty.
ListenerId UiEvent::AddListener(Listener listener) {
  if (!listener) {
    Log::Warning("UiEvent: ignored an empty listener");
    return 0;
  }
  const ListenerId id = nextId_++;
  // The wrapper ignores its argument so that plain and targeted calls share one signature. The
  // shared pointer lets Invoke copy the list without copying the callables.
  entries_.push_back({std::make_shared<const std::function<void(Component*)>>(
                          [f = std::move(listener)](Component*) { f(); }),
                      {}, id, false});
  return id;
}

bool UiEvent::RemoveListener(ListenerId id) {
  // Persistent entries all carry id 0, so without this test a call with 0 would erase every one of
  // them.
  if (id == 0) return false;
  return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
}

void UiEvent::RemoveAllListeners() {
  std::erase_if(entries_, [](const Entry& e) { return e.id != 0; });
}

void UiEvent::AddPersistentListener(Listener listener) {
  if (!listener) {
    Log::Warning("UiEvent: ignored an empty persistent listener");
    return;
  }
  Entry e{std::make_shared<const std::function<void(Component*)>>([f = std::move(listener)](Component*) { f(); }),
          {}, 0, false};
  // Inserting at the count keeps persistent entries ahead of run-time ones: P1, R1 becomes P1, P2,
  // R1.
  entries_.insert(entries_.begin() + persistentCount(), std::move(e));
}

// The target is kept as a reference beside the call and passed in at invoke time, so RemapRefs can
// point a copied event at another component. With id 0, the entry survives copying and
// RemoveAllListeners.
void UiEvent::AddTargeted(Component& target, std::function<void(Component&)> call) {
  Entry e{std::make_shared<const std::function<void(Component*)>>(
              [f = std::move(call)](Component* c) { f(*c); }),
          Ref<Component>(target), 0, true};
  entries_.insert(entries_.begin() + persistentCount(), std::move(e));
}

void UiEvent::Invoke() const {
  if (entries_.empty()) return;
  // A snapshot: a listener may edit this list or destroy the event's owner while we walk.
  const std::vector<Entry> calls = entries_;
  // A listener added during the walk is first called by the next Invoke, while one removed during
  // it is still called this time.
  for (const Entry& e : calls) {
    if (e.targeted) {
      // Resolved just before its call, so a target destroyed by an earlier listener is noticed.
      Component* target = e.target.get();
      if (!target) continue;  // a scene call whose target has gone does nothing
      (*e.call)(target);
    } else {
      (*e.call)(nullptr);
    }
  }
}

int UiEvent::persistentCount() const {
  int n = 0;
  for (const Entry& e : entries_) n += e.id == 0 ? 1 : 0;
  return n;
}

int UiEvent::listenerCount() const { return static_cast<int>(entries_.size()) - persistentCount(); }

void UiEvent::RemapRefs(const RefRemap& remap) {
  for (Entry& e : entries_)
    if (e.targeted) remap(e.target);
}

// ---- Graphic ----

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
  if (!rectTransform())
    Log::Warning(std::string(TypeName()) + ": '" + name() + "' has no RectTransform; it is neither drawn nor hit");
}

// Multiplies the graphic's color by the alpha of its groups, then by the tint of an enabled button
// on the same object. A button on a parent does not tint it.
Color Graphic::DrawColor() const {
  Color c = color;
  c.a *= CanvasGroup::Resolve(gameObject()).alpha;
  if (auto* b = GetComponent<Button>(); b && b->enabled()) {
    const Color tint = b->CurrentTint();
    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
  }
  return c;
}

// ---- Image ----

float Image::ClampedFillAmount() const { return std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f; }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite || !rt) {
    Log::Warning("Image: '" + name() + "' has no " + (sprite ? "RectTransform" : "sprite") + " to take a native size from");
    return;
  }
  // This equals the final size only when the anchors coincide; with stretched anchors the parent's
  // share is added to it.
  rt->sizeDelta = {static_cast<float>(sprite->pixelWidth), static_cast<float>(sprite->pixelHeight)};
}

// ---- Button ----

bool Button::IsInteractable() const {
  // Needs the button's own flag, an active and enabled component, and no enabled group above or on
  // it that turns interaction off.
  return interactable && isActiveAndEnabled() && CanvasGroup::Resolve(gameObject()).interactable;
}

Color Button::CurrentTint() const {
  if (transition == Transition::None) return Color::White();
  // Disabled wins over pressed, so a button turned off while held shows the disabled color at
  // once.
  const Color base = !IsInteractable() ? colors.disabledColor : (pressed_.value ? colors.pressedColor : colors.normalColor);
  const float m = colors.colorMultiplier;
  // The multiplier scales alpha as well, and the result is not clamped here.
  return {base.r * m, base.g * m, base.b * m, base.a * m};
}

// Returns whether the event was invoked.
bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();  // may destroy this button: touch nothing after it
  return true;
}

// ---- Slider ----

float Slider::Clamp(float v) const {
  // The ends may be given in reverse: with min 10 and max 0, a value of 12 becomes 10.
  const float lo = std::min(min_, max_);
  const float hi = std::max(min_, max_);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetMinValue(float value) {
  if (!std::isfinite(value)) {
    Log::Warning("Slider: '" + name() + "' refused a non-finite minimum");
    return;
  }
  min_ = wholeNumbers ? std::round(value) : value;
  // The value is clamped again after the bound changes and before the fill is redrawn, since the
  // fill is computed from all three.
  value_ = Clamp(value_);
  UpdateFill();
}

void Slider::SetMaxValue(float value) {
  if (!std::isfinite(value)) {
    Log::Warning("Slider: '" + name() + "' refused a non-finite maximum");
    return;
  }
  max_ = wholeNumbers ? std::round(value) : value;
  value_ = Clamp(value_);
  UpdateFill();
}

void Slider::SetValue(float value) {
  // Only NaN is refused; an infinite value is clamped to the nearer end.
  if (std::isnan(value)) {
    Log::Warning("Slider: '" + name() + "' refused a NaN value");
    return;
  }
  value_ = Clamp(value);
  UpdateFill();
}

float Slider::normalizedValue() const {
  // Equal ends would divide by zero below. Reversed ends work: min 10, max 0 and value 7.5 give
  // -2.5 / -10 = 0.25.
  if (Mathf::Approximately(min_, max_)) return 0;
  return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) {
    Log::Warning("Slider: '" + name() + "' refused a NaN fraction");
    return;
  }
  // Going through SetValue applies the rounding too: with whole numbers from 0 to 10, a fraction
  // of 0.26 gives 2.6 and is stored as 3.
  SetValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(fraction)));
}

void Slider::UpdateFill() {
  RectTransform* fill = fillRect.get();
  if (!fill) return;
  const float n = normalizedValue();
  // A filled image shows the fraction by itself, so its anchors are left alone; other fills are
  // stretched through their anchors below.
  if (auto* image = fill->GetComponent<Image>(); image && image->type == Image::Type::Filled) {
    image->fillAmount = n;
    return;
  }
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  // References to the anchors on the slider's axis, so the two writes below serve both directions
  // and leave the other axis unchanged.
  float& lo = horizontal ? fill->anchorMin.x : fill->anchorMin.y;
  float& hi = horizontal ? fill->anchorMax.x : fill->anchorMax.y;
  // At a fraction of 0.25, left to right spans 0 to 0.25 and right to left spans 0.75 to 1.
  lo = reversed ? 1 - n : 0;
  hi = reversed ? 1 : n;
}

}  // namespace engine::ui
