/*
 * Ties components to their game object and world, and keeps a tree of transforms whose world poses
 * are computed lazily. Local setters mark the subtree dirty, and world getters refresh dirty
 * ancestors first, then cache the result. Removing a child leaves a null gap in its parent's list,
 * so code that walks the raw list must skip nulls and code that needs an index must call Compact
 * first. Activation, coroutines and reparenting are forwarded to the World.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

// ---- Component ----

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name; }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->tag == tag; }
void Component::SetEnabled(bool value) { world().SetEnabled(*this, value); }
bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!gameObject_->activeInHierarchy()) {
    // A routine needs a running owner; starting one on an inactive object would leak it.
    Log::Warning("Coroutine couldn't be started because the game object '" + gameObject_->name + "' is inactive");
    return {};
  }
  // The routine is filed under this component's id, the same key StopAllCoroutines passes to end
  // it.
  return world().routines().Start(std::move(routine), id());
}
void Component::StopCoroutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Component::StopAllCoroutines() { world().routines().StopAllOwnedBy(id()); }

// ---- GameObject ----

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), world_(&world) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) { world_->SetActive(*this, value); }

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The back pointer must be set before the world hears of the component, since world(), name()
  // and transform() all dereference it.
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  world_->OnComponentAttached(c);
}

// ---- Transform ----

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty node's whole subtree is already dirty
  dirty_ = true;
  for (Transform* c : children_)
    if (c) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->UpdateWorld();
    // Most parents (the crowd, the road, the pools' containers) are unrotated and most children
    // too: skipping the quaternion products then is most of the cost of a crowd's poses.
    const Quaternion& pr = parent_->worldRotation_;
    const bool parentTurned = !(pr == Quaternion::Identity());
    if (!parentTurned) {
      worldRotation_ = localRotation_;
    } else if (localRotation_ == Quaternion::Identity()) {
      worldRotation_ = pr;
    } else {
      worldRotation_ = pr * localRotation_;
    }
    worldScale_ = Scale(parent_->worldScale_, localScale_);
    const Vector3 scaled = Scale(parent_->worldScale_, localPosition_);
    // Scale comes first, then rotation, then offset. With a parent at (10,0,0), scale 2 and turned
    // 90 degrees about y, local (0,0,1) scales to (0,0,2), turns to (2,0,0) and lands at (12,0,0).
    worldPosition_ = parent_->worldPosition_ + (parentTurned ? pr * scaled : scaled);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
  // Only the local value changes here; the world pose waits for the next read. Children that are
  // already dirty end the walk at once.
  localPosition_ = p;
  dirty_ = true;
  for (Transform* c : children_)
    if (c) c->MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q;
  dirty_ = true;
  for (Transform* c : children_)
    if (c) c->MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  dirty_ = true;
  for (Transform* c : children_)
    if (c) c->MarkDirty();
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

static Vector3 SafeDivide(Vector3 a, Vector3 b) {
  // A near-zero divisor yields 0 instead of infinity or NaN, so an axis flattened by its parent's
  // scale maps to local 0.
  auto d = [](float x, float y) { return std::abs(y) > 1e-12f ? x / y : 0.0f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::SetPosition(Vector3 p) {
  if (parent_) {
    parent_->UpdateWorld();
    // Undoes UpdateWorld in reverse: offset, rotation, then scale. For an unrotated parent at x 10
    // with scale 2, world x 14 becomes local 2.
    SetLocalPosition(SafeDivide(parent_->worldRotation_.Inverse() * (p - parent_->worldPosition_), parent_->worldScale_));
  } else {
    SetLocalPosition(p);
  }
}

void Transform::SetRotation(Quaternion q) {
  if (parent_) {
    // World rotation is parent times local, so the parent's inverse has to multiply from the left.
    SetLocalRotation(parent_->rotation().Inverse() * q);
  } else {
    SetLocalRotation(q);
  }
}

void Transform::Translate(Vector3 delta, Space space) {
  if (space == Space::Self) {
    // In Self space delta is turned by this node's rotation but not scaled, so its length stays in
    // world units.
    SetPosition(position() + rotation() * delta);
  } else {
    SetPosition(position() + delta);
  }
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  UpdateWorld();
  return SafeDivide(worldRotation_.Inverse() * (world - worldPosition_), worldScale_);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  gameObject().world().Reparent(*this, newParent, worldPositionStays);
}

// With a full list of 8 slots, 2 gaps satisfy 2 * 4 >= 8 and are closed to make room, while 1 gap
// lets the vector grow.
void Transform::AppendChild(Transform* child) {
  // A parent that objects are filed in and out of without ever being read in order (a pool's
  // container) would otherwise keep growing with gaps. Closing them when full, once they are a
  // quarter of the list, keeps every append amortised constant time.
  if (children_.size() == children_.capacity() && holes_ > 0 && static_cast<size_t>(holes_) * 4 >= children_.size())
    Compact();
  child->siblingSlot_ = static_cast<int>(children_.size());
  children_.push_back(child);
}

void Transform::RemoveChild(Transform* child) {
  int slot = child->siblingSlot_;
  // The stored slot is checked before use; if it doesn't point at this child, a linear search
  // takes over, and a child not in the list is ignored.
  if (slot < 0 || slot >= static_cast<int>(children_.size()) || children_[slot] != child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    slot = static_cast<int>(it - children_.begin());
  }
  // Leaving a gap keeps the siblings' slots valid and spares shifting them.
  children_[slot] = nullptr;
  ++holes_;
  child->siblingSlot_ = -1;
  // Gaps at the end are dropped at once, so the last entry is never null. Removing B from [A,
  // null, B] leaves [A] and no holes.
  while (!children_.empty() && children_.back() == nullptr) {
    children_.pop_back();
    --holes_;
  }
}

void Transform::Compact() const {
  if (holes_ == 0) return;
  children_.erase(std::remove(children_.begin(), children_.end(), nullptr), children_.end());
  // Order is kept but positions shift, so the slots must be renumbered or later removals would
  // fall back to searching.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->siblingSlot_ = static_cast<int>(i);
  holes_ = 0;
}

Transform* Transform::GetChild(int index) const {
  Compact();
  if (index < 0 || index >= static_cast<int>(children_.size())) {
    assert(!"Transform::GetChild: index out of range");
    return nullptr;
  }
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    // Gaps count towards a slot number, so they must be closed before the slot equals the sibling
    // index.
    parent_->Compact();
    return siblingSlot_;
  }
  if (Scene* s = gameObject().scene()) {
    const auto& roots = s->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), &gameObject());
    return static_cast<int>(it - roots.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  // Roots have no parent list to reorder, so the call does nothing for them.
  if (!parent_) return;
  parent_->Compact();
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  // Clamping follows the erase, so the index counts the other siblings: among 3 children, index 5
  // becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  for (size_t i = 0; i < list.size(); ++i) list[i]->siblingSlot_ = static_cast<int>(i);
}

Transform* Transform::Find(std::string_view childName) const {
  // Searches direct children only, not deeper descendants, and returns the first match.
  for (Transform* c : children())
    if (c->gameObject().name == childName) return c;
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this node, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine
