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
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  world_->OnComponentAttached(c);
}

// ---- Transform ----

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty node's whole subtree is already dirty
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->UpdateWorld();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Scale(parent_->worldScale_, localScale_);
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Scale(parent_->worldScale_, localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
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
  auto d = [](float x, float y) { return std::abs(y) > 1e-12f ? x / y : 0.0f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::SetPosition(Vector3 p) {
  if (parent_) {
    parent_->UpdateWorld();
    SetLocalPosition(SafeDivide(parent_->worldRotation_.Inverse() * (p - parent_->worldPosition_), parent_->worldScale_));
  } else {
    SetLocalPosition(p);
  }
}

void Transform::SetRotation(Quaternion q) {
  if (parent_) {
    SetLocalRotation(parent_->rotation().Inverse() * q);
  } else {
    SetLocalRotation(q);
  }
}

void Transform::Translate(Vector3 delta, Space space) {
  if (space == Space::Self) {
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

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) {
    assert(!"Transform::GetChild: index out of range");
    return nullptr;
  }
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  if (Scene* s = gameObject().scene()) {
    const auto& roots = s->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), &gameObject());
    return static_cast<int>(it - roots.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name == childName) return c;
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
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
