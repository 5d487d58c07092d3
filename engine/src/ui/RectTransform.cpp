// Canvas scaling and rectangle layout. Geometry is computed on demand from the anchors and the
// screen size, never cached between queries: a query walks its ancestors (a handful of levels),
// which is cheaper than keeping caches coherent with tweens, reparenting and screen changes.

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace engine::ui {

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Rect BoundsOf(const Vector2* points, int count) {
  float x0 = std::numeric_limits<float>::max(), y0 = x0;
  float x1 = -x0, y1 = -x0;
  for (int i = 0; i < count; ++i) {
    x0 = std::min(x0, points[i].x);
    y0 = std::min(y0, points[i].y);
    x1 = std::max(x1, points[i].x);
    y1 = std::max(y1, points[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The canvas whose object carries `o`'s canvas role: the nearest Canvas on `o` or above, enabled or not.
Canvas* NearestCanvas(const GameObject& o) { return o.GetComponentInParent<Canvas>(); }

}  // namespace

Vector2 AnchorFractions(TextAnchor anchor) {
  const int i = static_cast<int>(anchor);
  return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

// ---- Canvas ----

float Canvas::scaleFactor() const {
  const Vector2 screen = world().input.screenSize;
  const Vector2 ref = referenceResolution;
  if (!(screen.x > 0 && screen.y > 0 && ref.x > 0 && ref.y > 0) || !Finite(screen) || !Finite(ref)) {
    if (!warnedBadScreen_.value) {
      warnedBadScreen_.value = true;
      Log::Warning("Canvas: '" + name() + "' cannot scale screen " + std::to_string(screen.x) + "x" +
                   std::to_string(screen.y) + " against reference " + std::to_string(ref.x) + "x" +
                   std::to_string(ref.y) + "; using scale 1");
    }
    return 1.0f;
  }
  // Blending the logarithms keeps a screen twice as wide and half as tall at scale 1 with match 0.5,
  // where a linear blend would shrink it.
  const float match = Mathf::Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f);
  const float logWidth = std::log2(screen.x / ref.x);
  const float logHeight = std::log2(screen.y / ref.y);
  return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

Vector2 Canvas::size() const {
  const Vector2 screen = world().input.screenSize;
  if (!(screen.x > 0 && screen.y > 0) || !Finite(screen)) return {0, 0};
  return screen / scaleFactor();
}

bool Canvas::isRootCanvas() const {
  Transform* p = transform().parent();
  return !p || !NearestCanvas(p->gameObject());
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* c = p->gameObject().GetComponent<Canvas>()) root = c;
  return *root;
}

void Canvas::Sync() const {
  if (!isRootCanvas()) return;  // a nested canvas is laid out by its RectTransform like any element
  const Vector2 screen = world().input.screenSize;
  const float s = scaleFactor();
  Transform& t = transform();
  const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
  if (Transform* p = t.parent()) {
    // A canvas under a plain object still fills the screen: undo the parent's pose.
    const Vector3 ps = p->lossyScale();
    auto div = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
    const Vector3 scale{div(s, ps.x), div(s, ps.y), div(1.0f, ps.z)};
    if (t.position() != centre) t.SetPosition(centre);
    if (t.localScale() != scale) t.SetLocalScale(scale);
  } else {
    if (t.localPosition() != centre) t.SetLocalPosition(centre);
    if (t.localScale() != Vector3(s, s, 1)) t.SetLocalScale({s, s, 1});
  }
  if (t.localRotation() != Quaternion::Identity() && !t.parent()) t.SetLocalRotation(Quaternion::Identity());
}

void Canvas::OnEnable() { world().Service<EventSystem>().Register(*this); }

void Canvas::OnDisable() {
  if (registered_.value) world().Service<EventSystem>().Unregister(*this);
}

// ---- RectTransform ----

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  const float fx = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
  const float fy = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
  return {parent.x + parent.width * fx, parent.y + parent.height * fy};
}

Rect RectTransform::ParentRect() const {
  Transform* p = transform().parent();
  if (!p) return {};
  const GameObject& po = p->gameObject();
  if (auto* prt = po.GetComponent<RectTransform>()) return prt->Sync();
  if (auto* c = po.GetComponent<Canvas>(); c && c->isRootCanvas()) {
    c->Sync();
    return c->rect();
  }
  return {};  // a plain parent has no extent: anchors collapse onto its origin
}

Rect RectTransform::Sync() const {
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
    c->Sync();
    return c->rect();
  }
  const Rect parent = ParentRect();
  const Vector2 ref = AnchorReference(parent);
  Transform& t = transform();
  const Vector3 local = t.localPosition();
  if (local.x != syncedLocal_.x || local.y != syncedLocal_.y) {
    // Moved by something else since we last drove it (a tween, SetPosition, reparenting that kept
    // the world pose): the Transform wins.
    anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
    syncedLocal_ = {local.x, local.y};
  } else {
    const Vector2 want = ref + anchoredPosition_;
    if (want.x != local.x || want.y != local.y) t.SetLocalPosition({want.x, want.y, local.z});
    syncedLocal_ = want;
  }
  const Vector2 size{(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
                     (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  if (!Finite(position)) {
    Log::Warning("RectTransform: '" + name() + "' refused a non-finite anchored position");
    return;
  }
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // the canvas places itself
  const Vector2 ref = AnchorReference(ParentRect());
  anchoredPosition_ = position;
  const Vector2 want = ref + position;
  Transform& t = transform();
  const Vector3 local = t.localPosition();
  if (want.x != local.x || want.y != local.y) t.SetLocalPosition({want.x, want.y, local.z});
  syncedLocal_ = want;
}

Rect RectTransform::rect() const { return Sync(); }

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  const Rect r = Sync();
  const Transform& t = transform();
  corners[0] = t.TransformPoint({r.x, r.y, 0});
  corners[1] = t.TransformPoint({r.x, r.yMax(), 0});
  corners[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
  corners[3] = t.TransformPoint({r.xMax(), r.y, 0});
}

Rect RectTransform::ScreenRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  const Vector2 p[4] = {{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}};
  return BoundsOf(p, 4);
}

Rect RectTransform::CanvasRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  Canvas* root = canvas();
  if (!root) return ScreenRect();
  const Transform& ct = root->transform();
  const Rect cr = root->rect();
  Vector2 p[4];
  for (int i = 0; i < 4; ++i) {
    const Vector3 l = ct.InverseTransformPoint(c[i]);
    p[i] = {l.x - cr.x, l.y - cr.y};
  }
  return BoundsOf(p, 4);
}

Vector3 RectTransform::WorldCenter() const {
  const Rect r = Sync();
  const Vector2 c = r.center();
  return transform().TransformPoint({c.x, c.y, 0});
}

Vector2 RectTransform::CanvasCenter() const {
  const Vector3 w = WorldCenter();
  Canvas* root = canvas();
  if (!root) return {w.x, w.y};
  const Vector3 l = root->transform().InverseTransformPoint(w);
  const Rect cr = root->rect();
  return {l.x - cr.x, l.y - cr.y};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const {
  Sync();
  const Transform& t = transform();
  const Vector3 s = t.lossyScale();
  if (std::abs(s.x) < 1e-12f || std::abs(s.y) < 1e-12f) return false;
  const Vector3 l = t.InverseTransformPoint({screenPoint.x, screenPoint.y, t.position().z});
  localPoint = {l.x, l.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  if (!ScreenPointToLocalPoint(screenPoint, local)) return false;
  return rect().Contains(local);
}

Canvas* RectTransform::canvas() const {
  Canvas* c = NearestCanvas(gameObject());
  return c ? &c->rootCanvas() : nullptr;
}

}  // namespace engine::ui
