// Pointer hit testing and clicks. Hit tests run only on pointer edges and explicit queries, over
// buffers kept between calls, so a frame without a press or release costs nothing here.

#include <algorithm>

#include "engine/Log.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace engine::ui {

namespace {

// Depth-first in child order, which is draw order: later siblings and children draw on top.
void CollectHits(const Transform& t, Vector2 point, int sortingOrder, int& depth, std::vector<RaycastResult>& out) {
  const GameObject& o = t.gameObject();
  // Returning here drops the whole subtree, not just this object; the group test below does the
  // same.
  if (!o.activeInHierarchy()) return;
  if (auto* group = o.GetComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts) return;
  if (auto* g = o.GetComponent<Graphic>(); g && g->enabled()) {
    // Every enabled graphic reached takes a depth, even one that is no raycast target, so depth
    // follows draw order. If the second of three graphics is not a target, the hits carry depths 0
    // and 2.
    const int d = depth++;
    if (g->raycastTarget)
      if (RectTransform* rt = g->rectTransform(); rt && rt->ContainsScreenPoint(point)) out.push_back({g, sortingOrder, d});
  }
  for (const Transform* child : t.children()) CollectHits(*child, point, sortingOrder, depth, out);
}

// Same walk as CollectHits but without the CanvasGroup test: a group that lets the pointer through
// is still drawn.
void CollectDrawn(const Transform& t, std::vector<Graphic*>& out) {
  const GameObject& o = t.gameObject();
  if (!o.activeInHierarchy()) return;
  if (auto* g = o.GetComponent<Graphic>(); g && g->enabled()) out.push_back(g);
  for (const Transform* child : t.children()) CollectDrawn(*child, out);
}

}  // namespace

// Appends in draw order and does not clear the caller's vector.
void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { CollectDrawn(transform(), out); }

// ---- EventSystem ----

EventSystem::EventSystem(World& world) : world_(world) {
  canvases_.reserve(8);
  sorted_.reserve(8);
  scratch_.reserve(16);
  world_.AddFrameSystem(FramePhase::Input, this);
}

// Undoes the constructor's registration, so the world does not keep calling a destroyed system.
EventSystem::~EventSystem() { world_.RemoveFrameSystem(this); }

void EventSystem::Register(Canvas& canvas) {
  // The flag keeps a second call from listing the canvas twice. A canvas that is disabled and
  // enabled again gets a new sequence number, so it moves above others of equal sorting order.
  if (canvas.registered_.value) return;
  canvas.registered_.value = true;
  canvas.enableSequence_.value = nextSequence_++;
  canvases_.emplace_back(canvas);
}

void EventSystem::Unregister(Canvas& canvas) {
  canvas.registered_.value = false;
  const ObjectId id = canvas.id();
  std::erase_if(canvases_, [id](const Ref<Canvas>& c) { return c.id() == id; });
}

void EventSystem::SortCanvases() {
  // Dead references go first, which is why the loop below can use get() without a null check.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  sorted_.clear();
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    // Nested canvases are left out because the child walk from their root already reaches them;
    // listing them too would report their graphics twice.
    if (c->isActiveAndEnabled() && c->isRootCanvas()) sorted_.push_back(c);
  }
  std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // Each registration has its own sequence number, so ties are settled the same way on every
    // sort.
    return a->enableSequence_.value < b->enableSequence_.value;
  });
}

// Replaces the contents of out with the active root canvases, bottom one first.
void EventSystem::GetCanvases(std::vector<Canvas*>& out) {
  SortCanvases();
  out.assign(sorted_.begin(), sorted_.end());
}

bool EventSystem::InsideSafeArea(Vector2 point) {
  Rect area = world_.input.safeArea;
  // Written as a negation so that a NaN width or height also falls back to the whole screen.
  if (!(area.width > 0 && area.height > 0)) {
    if (!warnedBadSafeArea_) {
      warnedBadSafeArea_ = true;
      Log::Warning("EventSystem: empty safe area " + std::to_string(area.width) + "x" + std::to_string(area.height) +
                   "; using the whole screen");
    }
    area = {0, 0, world_.input.screenSize.x, world_.input.screenSize.y};
  }
  return area.Contains(point);
}

// Fills out with the topmost hit first. Canvases are walked from the top down, but each one yields
// its hits bottom first, so its own stretch is reversed. If the upper canvas yields A, B and the
// lower C, D, the result is B, A, D, C.
void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
  out.clear();
  if (!InsideSafeArea(screenPoint)) return;
  SortCanvases();
  for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
    const size_t first = out.size();
    int depth = 0;
    CollectHits((*it)->transform(), screenPoint, (*it)->sortingOrder, depth, out);
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
}

// Climbs from the topmost graphic to the nearest enabled button, so a label inside a button counts
// as the button. A button that is not interactable is still returned; Press and Click do that
// check.
Button* EventSystem::ButtonAt(Vector2 screenPoint) {
  RaycastAll(screenPoint, scratch_);
  if (scratch_.empty()) return nullptr;
  // Only the topmost target counts: a picture over a button swallows the press.
  for (Transform* t = &scratch_.front().graphic->transform(); t; t = t->parent())
    if (auto* b = t->gameObject().GetComponent<Button>(); b && b->enabled()) return b;
  return nullptr;
}

bool EventSystem::IsPointerOverUI() { return IsPointerOverUI(world_.input.pointerPosition); }

// Shares scratch_ with ButtonAt, so each query overwrites the hits of the one before.
bool EventSystem::IsPointerOverUI(Vector2 screenPoint) {
  RaycastAll(screenPoint, scratch_);
  return !scratch_.empty();
}

void EventSystem::Press(Vector2 screenPoint) {
  // Clearing the old button first keeps at most one button showing as pressed, even if its release
  // never arrived.
  if (Button* previous = pressed_.get()) previous->pressed_.value = false;
  pressed_.Reset();
  Button* b = ButtonAt(screenPoint);
  if (b && b->IsInteractable()) {
    pressed_ = b;
    b->pressed_.value = true;
  }
}

void EventSystem::Release(Vector2 screenPoint) {
  Button* b = pressed_.get();
  // The hold is dropped before Click, because a listener may destroy the button or start another
  // press. Nothing touches b after the click.
  pressed_.Reset();
  if (!b) return;
  b->pressed_.value = false;
  // Released elsewhere, or the button went away or was disabled while held: no click.
  if (ButtonAt(screenPoint) == b) b->Click();
}

void EventSystem::OnFramePhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  const Input& in = world_.input;
  const Vector2 at = in.pointerPosition;
  if (in.pointerDown && in.pointerUp) {
    // Both edges in one frame: still held at the end means the release came first.
    if (in.pointerHeld) {
      // The release ends the hold from earlier frames before the new press replaces it; the other
      // order would lose that click.
      Release(at);
      Press(at);
    } else {
      // A whole tap within one frame: the press sets the button that the release then clicks.
      Press(at);
      Release(at);
    }
  } else if (in.pointerDown) {
    Press(at);
  } else if (in.pointerUp) {
    Release(at);
  }
}

// ---- StandaloneInputModule ----

void StandaloneInputModule::OnEnable() { world().Service<EventSystem>(); }

}  // namespace engine::ui
