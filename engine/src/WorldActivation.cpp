// Activation: objects waking and sleeping (Awake, OnEnable, OnDisable), components joining a
// live object, and the Start queue. Callbacks may edit the tree mid-walk: every walk runs over a
// snapshot of ids and re-checks its object after each callback.
#include "engine/World.h"

#include <algorithm>

namespace engine {

void World::OnComponentAttached(Component& c) {
  c.sequence_ = nextSequence_++;
  if (c.WantsFrameCalls()) {
    c.inUpdateList_ = true;
    updateAdds_.push_back(&c);
  }
  GameObject& o = *c.gameObject_;
  // Components added to an active object wake at once; the others when their object activates.
  if (o.activeInHierarchy_ && o.transform_ != &c) WakeComponent(c);
}

void World::SetActive(GameObject& o, bool value) {
  if (o.activeSelf_ == value) return;
  o.activeSelf_ = value;
  if (o.isTemplate_) return;
  RefreshActivation(o);
}

void World::RefreshActivation(GameObject& o) {
  if (o.isTemplate_) return;
  const Transform* p = o.transform_->parent_;
  const bool parentActive = p ? p->gameObject().activeInHierarchy_ : SceneIsLive(o.scene_);
  const bool shouldBeActive = parentActive && o.activeSelf_;
  if (shouldBeActive && !o.activeInHierarchy_) {
    Activate(o);
  } else if (!shouldBeActive && o.activeInHierarchy_) {
    Deactivate(o);
  }
}

std::vector<ObjectId>& World::AcquireWalk() {
  if (walkDepth_ == walkScratch_.size()) walkScratch_.emplace_back();
  std::vector<ObjectId>& ids = walkScratch_[walkDepth_++];
  ids.clear();
  return ids;
}

void World::Activate(GameObject& root) {
  // Walk a snapshot of ids: callbacks may deactivate, destroy or add objects while it runs.
  std::vector<ObjectId>& ids = AcquireWalk();
  SetTreeActive(root, ids, true);
  for (size_t k = 0; k < ids.size(); ++k) {
    auto* n = static_cast<GameObject*>(detail::ResolveObject(ids[k]));
    if (!n || !n->activeInHierarchy_) continue;
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component& c = *n->components_[i];
      if (&c != n->transform_) WakeComponent(c);
      // Awake or OnEnable may have destroyed or deactivated this very object.
      if (detail::ResolveObject(ids[k]) != n || !n->activeInHierarchy_) break;
    }
  }
  --walkDepth_;
}

void World::Deactivate(GameObject& root) {
  std::vector<ObjectId>& ids = AcquireWalk();
  SetTreeActive(root, ids, false);
  for (size_t k = 0; k < ids.size(); ++k) {
    auto* n = static_cast<GameObject*>(detail::ResolveObject(ids[k]));
    if (!n || n->activeInHierarchy_) continue;
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component& c = *n->components_[i];
      // Routines go first: OnDisable may destroy the object, and then `c` with it.
      routines_.StopAllOwnedBy(c.id());
      DisableComponent(c);
      // OnDisable may have destroyed this object (its components are gone) or activated it again
      // (the rest are enabled and must stay so).
      if (detail::ResolveObject(ids[k]) != n || n->activeInHierarchy_) break;
    }
  }
  --walkDepth_;
}

void World::SetTreeActive(GameObject& node, std::vector<ObjectId>& ids, bool active) {
  node.activeInHierarchy_ = active;
  ids.push_back(node.id());
  for (Transform* c : node.transform_->children()) {
    GameObject& child = c->gameObject();
    if (active ? child.activeSelf_ : child.activeInHierarchy_) SetTreeActive(child, ids, active);
  }
}

void World::WakeComponent(Component& c) {
  if (c.destroyed_) return;
  // Either callback may destroy its own object at once, freeing `c`: check by id before touching it.
  const ObjectId self = c.id();
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (!detail::ResolveObject(self) || c.destroyed_ || !c.gameObject_->activeInHierarchy_) return;
  }
  if (c.enabled_ && !c.enableCalled_) {
    c.enableCalled_ = true;
    c.OnEnable();
    if (!detail::ResolveObject(self)) return;
    QueueStart(c);
  }
}

void World::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.OnDisable();
}

void World::SetEnabled(Component& c, bool value) {
  if (c.enabled_ == value) return;
  c.enabled_ = value;
  if (!c.gameObject_->activeInHierarchy_) return;
  if (value) {
    WakeComponent(c);
  } else {
    DisableComponent(c);
  }
}

void World::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_ || !c.WantsFrameCalls()) return;
  c.startQueued_ = true;
  startQueue_.push_back(c.id());
}

void World::RunStarts() {
  // Starts queued by a Start run in the same pass, so a whole freshly loaded scene starts before its first Update.
  std::vector<Component*>& batch = startBatch_;
  while (!startQueue_.empty()) {
    batch.clear();
    for (ObjectId id : startQueue_) {
      if (auto* c = static_cast<Component*>(detail::ResolveObject(id))) {
        c->startQueued_ = false;
        if (!c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) batch.push_back(c);
      }
    }
    startQueue_.clear();
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
      const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
      return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
    });
    // Start may queue more starts but never runs RunStarts itself, so one id list serves.
    startIds_.clear();
    for (Component* c : batch) startIds_.push_back(c->id());
    for (size_t k = 0; k < startIds_.size(); ++k) {
      auto* c = static_cast<Component*>(detail::ResolveObject(startIds_[k]));
      if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

}  // namespace engine
