#pragma once
// The UI model: screen-space canvases, rectangles with anchors, widgets and pointer clicks.
// Behaviour and data only; the renderer draws it from what these components hold.
//
// Coordinates. A root canvas puts its own object at the screen centre with a uniform scale of
// scaleFactor(), so under a canvas *world space is screen pixels* (origin bottom-left, like
// Input::pointerPosition) and local positions are canvas units (pixels of the reference
// resolution). transform().position() of a UI object is therefore its pivot in pixels, and a
// position tween on a UI object moves it on screen. The Transform's rotation and local scale apply
// to drawing and to hit testing.
//
// Positions. A RectTransform keeps its anchoredPosition and drives its Transform's local x/y from
// it whenever the geometry is read, so elements anchored to a corner follow a resized screen. When
// something else has moved the Transform since (a tween, SetPosition, reparenting that keeps the
// world pose), the new local position wins and the anchored position is derived from it.
//
// Raycasts hit Graphics (Image, RawImage, Text) with raycastTarget set; the click goes to the
// nearest enabled Button on the hit object or its ancestors. A Button without a graphic on itself
// or below cannot be hit, exactly like an invisible area without an Image.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/FrameSystem.h"

namespace engine {

class Camera;  // render data; a canvas only keeps a reference to it

namespace ui {

class Button;
class Canvas;
class EventSystem;
class Graphic;
class RectTransform;

/// The nine anchor points of a box, for text alignment and layout-group child alignment.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// Fractions (x from the left, y from the top) of an anchor point: UpperLeft is (0, 0), LowerRight (1, 1).
Vector2 AnchorFractions(TextAnchor anchor);

namespace detail {
/// Engine bookkeeping that a copy made from a template starts afresh instead of inheriting.
template <class T>
struct Fresh {
  T value{};
  Fresh() = default;
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) { return *this; }
};
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Canvas

/// A screen-space canvas. Shown by activating its object; scales its layout from the reference
/// resolution to the screen like a canvas scaler in "scale with screen size" mode.
class Canvas final : public Behaviour<Canvas> {
 public:
  Vector2 referenceResolution{1080, 1920};  ///< canvas units the layout is authored for
  float matchWidthOrHeight = 0;             ///< 0 follows the screen width, 1 its height, between blends (log scale)
  int sortingOrder = 0;                     ///< higher draws on top and is hit first; ties: the later-enabled canvas on top
  Ref<Camera> worldCamera;                  ///< optional camera the canvas is drawn over; UI world space stays pixels

  /// Pixels per canvas unit for the current world.input.screenSize (1 with a warning on bad sizes).
  float scaleFactor() const;
  /// The canvas size in canvas units (screen size / scaleFactor).
  Vector2 size() const;
  /// The canvas rectangle in its own local space (canvas units, centred on its pivot).
  Rect rect() const { const Vector2 s = size(); return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y}; }
  /// True when no canvas sits above this one; nested canvases only group their subtree.
  bool isRootCanvas() const;
  /// The root canvas this one belongs to (itself when it is a root).
  Canvas& rootCanvas();
  /// Screen pixels of a point in UI world space. UI world space is pixels, so this drops z; kept so
  /// world → screen → canvas-local conversions read the same whether or not a camera is set.
  Vector2 WorldToScreenPoint(Vector3 world) const { return {world.x, world.y}; }
  /// Appends every enabled graphic of this canvas on active objects, in draw order (later on top).
  void CollectGraphics(std::vector<Graphic*>& out) const;
  /// Puts the canvas object at the screen centre with scale scaleFactor(); every geometry query calls it.
  void Sync() const;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const RefRemap& remap) override { remap(worldCamera); }

 private:
  friend class EventSystem;
  detail::Fresh<bool> registered_;
  detail::Fresh<uint64_t> enableSequence_;  // tie-break among canvases with the same sorting order
  mutable detail::Fresh<bool> warnedBadScreen_;
};

// ---------------------------------------------------------------------------------------------
// RectTransform

/// The rectangle of a UI object, laid out against its parent's rectangle (canvas units).
class RectTransform final : public Behaviour<RectTransform> {
 public:
  Vector2 anchorMin{0.5f, 0.5f};  ///< lower-left anchor as a fraction of the parent rectangle
  Vector2 anchorMax{0.5f, 0.5f};  ///< upper-right anchor as a fraction of the parent rectangle
  Vector2 pivot{0.5f, 0.5f};      ///< the point the object is positioned and scaled about, fraction of its own size
  Vector2 sizeDelta{100, 100};    ///< canvas units added to the anchors' span (the size itself for point anchors)

  /// The pivot's offset from the anchor reference point (canvas units).
  Vector2 anchoredPosition() const;
  /// Moves the pivot to `position` from the anchor reference point (canvas units); writes the Transform now.
  void SetAnchoredPosition(Vector2 position);
  /// Width, height and position relative to the pivot in the object's own space (canvas units); centre via rect().center().
  Rect rect() const;
  /// The four corners in UI world space (pixels under a canvas): bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 (&corners)[4]) const;
  /// The drawn rectangle in screen pixels (origin bottom-left; the bounds of the corners when rotated).
  Rect ScreenRect() const;
  /// The drawn rectangle in canvas units, origin at the root canvas's bottom-left corner.
  Rect CanvasRect() const;
  /// Centre of the rectangle in UI world space (pixels), e.g. a destination for flying icons.
  Vector3 WorldCenter() const;
  /// Centre of the rectangle in canvas units, origin at the root canvas's bottom-left corner.
  Vector2 CanvasCenter() const;
  /// The screen point (pixels) in this rectangle's local space (canvas units, pivot at 0); false when
  /// the object is scaled to nothing.
  bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const;
  /// True when the screen point (pixels) falls on the drawn rectangle.
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  /// The root canvas above this object (or on it), or nullptr outside any canvas.
  Canvas* canvas() const;

  bool WantsFrameCalls() const override { return false; }

 private:
  // Brings the Transform and the anchored position into agreement (ancestors first) and returns rect().
  Rect Sync() const;
  Rect ParentRect() const;
  Vector2 AnchorReference(const Rect& parent) const;

  mutable Vector2 anchoredPosition_;
  mutable Vector2 syncedLocal_;  // the Transform's local x/y as last driven or seen
};

// ---------------------------------------------------------------------------------------------
// CanvasGroup

/// Fades and disables a whole subtree. Nested groups multiply alpha and AND the flags.
class CanvasGroup final : public Behaviour<CanvasGroup> {
 public:
  float alpha = 1;             ///< 0..1, multiplies the alpha of every graphic below
  bool interactable = true;    ///< false: no Button below reacts (their graphics still block the pointer)
  bool blocksRaycasts = true;  ///< false: nothing below can be hit; the pointer falls through

  /// The combined state of every enabled group on `object` and its ancestors.
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static State Resolve(const GameObject& object);

  bool WantsFrameCalls() const override { return false; }
};

// ---------------------------------------------------------------------------------------------
// Events

/// Handle of a code-added listener, for RemoveListener.
using ListenerId = uint64_t;

/// A list of callbacks. Scene-defined (persistent) listeners survive RemoveAllListeners; code-added
/// ones do not. A listener may add or remove listeners, or destroy the object that owns the event:
/// the listeners of one Invoke are fixed when it starts and are kept alive until it ends.
class UiEvent {
 public:
  using Listener = std::function<void()>;

  UiEvent() = default;
  /// Copies keep the persistent listeners only, as an instantiated template does.
  UiEvent(const UiEvent& other);
  UiEvent& operator=(const UiEvent& other);

  /// Adds a listener from code; returns its id.
  ListenerId AddListener(Listener listener);
  /// Removes one code-added listener; false when it is not there.
  bool RemoveListener(ListenerId id);
  /// Removes every code-added listener; persistent ones stay.
  void RemoveAllListeners();
  /// Adds a scene-defined listener.
  void AddPersistentListener(Listener listener);
  /// Adds a scene-defined call of `method` on `target`. It follows the target into a copy of the
  /// template both live in, and does nothing once the target is destroyed.
  template <class T>
  void AddPersistentListener(T& target, void (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>);
    AddTargeted(target, [method](Component& c) { (static_cast<T&>(c).*method)(); });
  }
  /// Calls the persistent listeners, then the code-added ones, in the order they were added.
  void Invoke() const;

  int persistentCount() const;
  /// Number of code-added listeners.
  int listenerCount() const;
  /// Points targeted listeners at the copy's components (called by the owning component's RemapRefs).
  void RemapRefs(const RefRemap& remap);

 private:
  struct Entry {
    std::shared_ptr<const std::function<void(Component*)>> call;
    Ref<Component> target;  // set for targeted persistent listeners
    ListenerId id = 0;      // 0 for persistent listeners
    bool targeted = false;
  };
  void AddTargeted(Component& target, std::function<void(Component&)> call);
  std::vector<Entry> entries_;  // persistent entries first
  ListenerId nextId_ = 1;
};

// ---------------------------------------------------------------------------------------------
// Graphics

/// Base of everything drawn and hit on a canvas. Needs a RectTransform on its object.
class Graphic : public Component {
 public:
  Color color = Color::White();  ///< tint; its alpha multiplies with the groups' alpha
  bool raycastTarget = true;     ///< false: the pointer passes through this graphic

  /// The colour to draw with: color, times the groups' alpha, times the tint of a Button on the same object.
  Color DrawColor() const;
  /// The RectTransform on this object, or nullptr.
  RectTransform* rectTransform() const;

  void Awake() override;
  bool WantsFrameCalls() const override { return false; }

 protected:
  /// Class name for log lines ("Image", "Text", ...).
  virtual const char* TypeName() const = 0;
};

/// A sprite, drawn whole or partly filled.
class Image final : public Behaviour<Image, Graphic> {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  /// fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left.
  static constexpr int kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1;
  static constexpr int kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3;

  const Sprite* sprite = nullptr;  ///< owned by Resources; nullptr draws a plain tinted rectangle
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;          ///< see the constants above
  bool fillClockwise = true;   ///< Radial360 only
  float fillAmount = 1;        ///< 0..1 of the image shown when Filled (tweened directly)
  bool preserveAspect = false; ///< draw the sprite letterboxed inside the rectangle

  /// fillAmount clamped to 0..1 (0 for NaN): what the renderer should use.
  float ClampedFillAmount() const;
  /// Sizes the rectangle to the sprite's pixel size (canvas units); logs and keeps the size without a sprite.
  void SetNativeSize();

 protected:
  const char* TypeName() const override { return "Image"; }
};

enum class TextureWrap { Repeat, Clamp };

/// A texture drawn through a uv rectangle; with Repeat it tiles, so moving uvRect scrolls a pattern.
class RawImage final : public Behaviour<RawImage, Graphic> {
 public:
  const Sprite* texture = nullptr;    ///< owned by Resources
  Rect uvRect{0, 0, 1, 1};            ///< texture coordinates of the rectangle's corners (texture widths)
  TextureWrap wrap = TextureWrap::Repeat;

 protected:
  const char* TypeName() const override { return "RawImage"; }
};

/// A line or block of text laid out inside its rectangle.
class Text final : public Behaviour<Text, Graphic> {
 public:
  std::string text;
  int fontSize = 14;                           ///< canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bestFit = false;                        ///< shrink or grow between minSize and maxSize to fit the rectangle
  int minSize = 10;                            ///< canvas units, with bestFit
  int maxSize = 40;                            ///< canvas units, with bestFit

  void SetText(std::string_view value) { text.assign(value); }

 protected:
  const char* TypeName() const override { return "Text"; }
};

// ---------------------------------------------------------------------------------------------
// Selectables

/// Tints for a button's states (multiplied with the graphics on the button's object).
struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
};

/// A clickable element: a click is a press and a release on the same button.
class Button final : public Behaviour<Button> {
 public:
  enum class Transition { None, ColorTint };

  UiEvent onClick;
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;

  /// Enabled, on an active object, interactable, and every group above interactable.
  bool IsInteractable() const;
  /// Held down by the pointer right now.
  bool isPressed() const { return pressed_.value; }
  /// The tint of the current state (white with Transition::None).
  Color CurrentTint() const;
  /// Clicks from code (tools, tests): invokes onClick when interactable; returns whether it did.
  bool Click();

  void OnDisable() override { pressed_.value = false; }
  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const RefRemap& remap) override { onClick.RemapRefs(remap); }

 private:
  friend class EventSystem;
  detail::Fresh<bool> pressed_;
};

/// A value in a range shown as a bar. Display only: the player does not drag it.
class Slider final : public Behaviour<Slider> {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;  ///< optional fill: a Filled Image gets fillAmount, otherwise its anchors span the value
  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;    ///< values round to integers

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  /// Sets the range ends; the value is clamped into the new range at once.
  void SetMinValue(float value);
  void SetMaxValue(float value);
  /// The value, always inside [minValue, maxValue].
  float value() const { return value_; }
  /// Sets the value clamped to the range (NaN is refused with a warning).
  void SetValue(float value);
  /// The value as a fraction of the range, 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float fraction);

  void OnEnable() override { UpdateFill(); }
  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const RefRemap& remap) override { remap(fillRect); }

 private:
  float Clamp(float v) const;
  void UpdateFill();
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Layout

/// Places its active children in a row, a column or a grid (from the top-left corner), every frame
/// after Update and whenever Apply is called. Children get top-left point anchors.
class LayoutGroup final : public Behaviour<LayoutGroup> {
 public:
  enum class Kind { Horizontal, Vertical, Grid };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;  ///< canvas units
  };

  Kind kind = Kind::Vertical;
  Padding padding;
  Vector2 spacing{0, 0};                         ///< canvas units between children (x across, y down)
  Vector2 cellSize{100, 100};                    ///< canvas units; Grid sizes every child to it
  TextAnchor childAlignment = TextAnchor::UpperLeft;  ///< where the block of children sits in the padded area
  Constraint constraint = Constraint::Flexible;  ///< Grid: columns from the width, or a fixed column/row count
  int constraintCount = 2;                       ///< Grid with a fixed count
  bool fitContentSize = false;                   ///< grow or shrink along the flow axis to wrap the children (scroll content)

  /// Positions the children now; writes only what changed.
  void Apply();
  /// Size of the children's block with padding, as of the last Apply (canvas units).
  Vector2 contentSize() const { return contentSize_; }

  void LateUpdate() override { Apply(); }

 private:
  Vector2 contentSize_;
  detail::Fresh<bool> warnedNoRect_;
};

// ---------------------------------------------------------------------------------------------
// Events from the pointer

/// One graphic under a screen point.
struct RaycastResult {
  Graphic* graphic = nullptr;  ///< valid until objects are destroyed; do not keep across frames
  int sortingOrder = 0;        ///< of its root canvas
  int depth = 0;               ///< draw position within its canvas; larger is on top
};

/// The world's UI input: turns this frame's pointer edges into button clicks (FramePhase::Input,
/// so clicks run before Update). Created on first use, e.g. by the first canvas enabled.
class EventSystem final : public FrameSystem {
 public:
  explicit EventSystem(World& world);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void OnFramePhase(FramePhase phase) override;

  /// Every raycast target under the screen point (pixels), topmost first. Empty outside the safe area.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);
  /// The button a press at the screen point (pixels) would go to, interactable or not; nullptr
  /// when the topmost target belongs to no button or nothing is hit.
  Button* ButtonAt(Vector2 screenPoint);
  /// True when the pointer's last position is over some raycast target (the game ignores drags
  /// that start there; ask it on the press).
  bool IsPointerOverUI();
  bool IsPointerOverUI(Vector2 screenPoint);
  /// The button held down by the pointer, or nullptr.
  Button* pressedButton() const { return pressed_.get(); }
  /// Active root canvases in draw order (bottom first).
  void GetCanvases(std::vector<Canvas*>& out);

  /// Called by canvases as they are enabled and disabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

 private:
  void Press(Vector2 screenPoint);
  void Release(Vector2 screenPoint);
  bool InsideSafeArea(Vector2 screenPoint);
  void SortCanvases();

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> sorted_;         // reused by every raycast
  std::vector<RaycastResult> scratch_;  // reused by ButtonAt and IsPointerOverUI
  Ref<Button> pressed_;
  uint64_t nextSequence_ = 1;
  bool warnedBadSafeArea_ = false;
};

/// The scene's stand-in for UI input, on the object scenes name "EventSystem". The EventSystem
/// service above does the work and comes up with the first canvas whether a scene has one of these
/// or not; a scene carries one to say that it takes pointer input, code asks for it (a lookup by
/// type) to learn whether the loaded scenes set UI input up, and enabling it brings the service up
/// at once, before any canvas shows.
class StandaloneInputModule final : public Behaviour<StandaloneInputModule> {
 public:
  void OnEnable() override;
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace ui
}  // namespace engine
