#include "engine/World.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"

namespace engine {

World::World()
    : routines_(RoutineScheduler::Clock{&time.time, &time.unscaledTime, &time.frameCount}) {
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->buildIndex_ = -1;
  persistent_->loaded_ = true;
  // Until a registered scene loads, new objects go to an untitled scene so nothing is homeless.
  auto untitled = std::make_unique<Scene>();
  untitled->name_ = "Untitled";
  untitled->loaded_ = true;
  activeScene_ = untitled.get();
  scenes_.push_back(std::move(untitled));
}

World::~World() {
  tearingDown_ = true;
  for (auto& s : scenes_) {
    while (!s->roots_.empty()) DestroyImmediate(s->roots_.back());
  }
  while (!persistent_->roots_.empty()) DestroyImmediate(persistent_->roots_.back());
  routines_.StopAll();
  for (GameObject* t : templates_) DestroyTree(*t);
  templates_.clear();
  // Newest first: a service may use an older one while it shuts down.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_[*it].reset();
  services_.clear();
}

size_t World::NextServiceKey() {
  static size_t next = 0;
  return next++;
}

// ---- Objects ----

GameObject& World::NewObject(std::string name, Scene* scene, bool isTemplate) {
  auto* o = new GameObject(*this, std::move(name));
  o->scene_ = scene;
  o->isTemplate_ = isTemplate;
  o->transform_ = &o->AddComponent<Transform>();
  return *o;
}

GameObject& World::CreateGameObject(std::string name) {
  GameObject& o = NewObject(std::move(name), activeScene_, false);
  AddRoot(o, *activeScene_);
  if (SceneIsLive(activeScene_)) Activate(o);
  return o;
}

GameObject& World::CreateGameObject(std::string name, Transform& parent) {
  GameObject& p = parent.gameObject();
  GameObject& o = NewObject(std::move(name), p.scene_, p.isTemplate_);
  o.transform_->parent_ = &parent;
  parent.AppendChild(o.transform_);
  if (p.activeInHierarchy_) Activate(o);
  return o;
}

GameObject& World::CreateTemplate(std::string name) {
  GameObject& o = NewObject(std::move(name), nullptr, true);
  templates_.push_back(&o);
  return o;
}

GameObject& World::CreateTemplateChild(std::string name, Transform& parent) {
  assert(parent.gameObject().isTemplate_);
  return CreateGameObject(std::move(name), parent);
}

void World::AddRoot(GameObject& o, Scene& s) {
  o.scene_ = &s;
  s.roots_.push_back(&o);
}

void World::RemoveFromParentOrScene(GameObject& o) {
  Transform& t = *o.transform_;
  if (t.parent_) {
    t.parent_->RemoveChild(&t);
    t.parent_ = nullptr;
  } else if (o.isTemplate_) {
    auto it = std::find(templates_.begin(), templates_.end(), &o);
    if (it != templates_.end()) templates_.erase(it);
  } else if (o.scene_) {
    auto& roots = o.scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), &o);
    if (it != roots.end()) roots.erase(it);
  }
}

void World::SetObjectScene(GameObject& o, Scene* s) {
  o.scene_ = s;
  for (Transform* c : o.transform_->children()) SetObjectScene(c->gameObject(), s);
}

void World::Reparent(Transform& t, Transform* newParent, bool worldPositionStays) {
  GameObject& o = t.gameObject();
  if (newParent == t.parent_) return;
  if (newParent && newParent->IsChildOf(t)) {
    Log::Error("Transform: cannot parent '" + o.name + "' under its own descendant");
    return;
  }
  if (o.isTemplate_ || (newParent && newParent->gameObject().isTemplate_)) {
    assert(!"Transform::SetParent: templates cannot be reparented into or out of scenes");
    return;
  }
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  const Vector3 scale = t.lossyScale();
  RemoveFromParentOrScene(o);
  if (newParent) {
    t.parent_ = newParent;
    newParent->AppendChild(&t);
    if (o.scene_ != newParent->gameObject().scene_) SetObjectScene(o, newParent->gameObject().scene_);
  } else {
    Scene* s = o.scene_ ? o.scene_ : activeScene_;
    AddRoot(o, *s);
  }
  if (worldPositionStays) {
    if (newParent) {
      const Quaternion pr = newParent->rotation();
      const Vector3 ps = newParent->lossyScale();
      auto div = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
      t.localRotation_ = pr.Inverse() * rot;
      t.localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
      t.localPosition_ = newParent->InverseTransformPoint(pos);
    } else {
      t.localPosition_ = pos;
      t.localRotation_ = rot;
      t.localScale_ = scale;
    }
  }
  t.dirty_ = false;
  t.MarkDirty();
  RefreshActivation(o);
}

GameObject& World::CloneTree(const GameObject& src, RefRemap& remap, std::vector<Component*>& made) {
  GameObject& o = NewObject(src.name, nullptr, false);
  o.tag = src.tag;
  o.layer = src.layer;
  o.activeSelf_ = src.activeSelf_;
  Transform& t = *o.transform_;
  const Transform& st = *src.transform_;
  t.localPosition_ = st.localPosition_;
  t.localRotation_ = st.localRotation_;
  t.localScale_ = st.localScale_;
  remap.Add(src.id(), o.id());
  remap.Add(st.id(), t.id());
  for (const auto& c : src.components_) {
    if (c.get() == src.transform_ || c->destroyed_) continue;
    std::unique_ptr<Component> copy = c->Clone();
    remap.Add(c->id(), copy->id());
    copy->gameObject_ = &o;
    made.push_back(copy.get());
    o.components_.push_back(std::move(copy));
  }
  for (const Transform* child : st.children()) {
    GameObject& oc = CloneTree(child->gameObject(), remap, made);
    oc.transform_->parent_ = &t;
    t.AppendChild(oc.transform_);
  }
  return o;
}

GameObject& World::CloneInto(const GameObject& original, Transform* parent, std::vector<Component*>& made) {
  RefRemap remap;
  GameObject& o = CloneTree(original, remap, made);
  remap.Seal();
  for (Component* c : made) c->RemapRefs(remap);
  if (parent && !parent->gameObject().isTemplate_) {
    o.transform_->parent_ = parent;
    parent->AppendChild(o.transform_);
    SetObjectScene(o, parent->gameObject().scene_);
  } else {
    AddRoot(o, *activeScene_);
    SetObjectScene(o, activeScene_);
  }
  return o;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  std::vector<Component*> made;
  GameObject& o = CloneInto(original, parent, made);
  for (Component* c : made) OnComponentAttached(*c);
  RefreshActivation(o);
  return o;
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  std::vector<Component*> made;
  GameObject& o = CloneInto(original, parent, made);
  // Place before waking so Awake and OnEnable already see the final pose.
  o.transform_->SetPosition(position);
  o.transform_->SetRotation(rotation);
  for (Component* c : made) OnComponentAttached(*c);
  RefreshActivation(o);
  return o;
}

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

// ---- Activation ----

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

// ---- Update list ----

void World::MergeUpdateList() {
  if (updateListHasHoles_) {
    updateList_.erase(std::remove(updateList_.begin(), updateList_.end(), nullptr), updateList_.end());
    updateListHasHoles_ = false;
  }
  if (updateAdds_.empty()) return;
  updateAdds_.erase(std::remove(updateAdds_.begin(), updateAdds_.end(), nullptr), updateAdds_.end());
  auto less = [](const Component* a, const Component* b) {
    const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
  };
  std::sort(updateAdds_.begin(), updateAdds_.end(), less);
  const size_t mid = updateList_.size();
  updateList_.insert(updateList_.end(), updateAdds_.begin(), updateAdds_.end());
  std::inplace_merge(updateList_.begin(), updateList_.begin() + static_cast<long>(mid), updateList_.end(), less);
  updateAdds_.clear();
}

void World::UnlistComponent(Component& c) {
  if (!c.inUpdateList_) return;
  c.inUpdateList_ = false;
  if (auto it = std::find(updateAdds_.begin(), updateAdds_.end(), &c); it != updateAdds_.end()) {
    *it = nullptr;
    return;
  }
  if (auto it = std::find(updateList_.begin(), updateList_.end(), &c); it != updateList_.end()) {
    *it = nullptr;
    updateListHasHoles_ = true;
  }
}

// ---- Destroy ----

void World::Destroy(GameObject* object) {
  if (!object || object->destroyQueued_) return;
  if (object->isTemplate_) {
    assert(!"World::Destroy: templates live as long as the world");
    return;
  }
  object->destroyQueued_ = true;
  destroyQueue_.push_back(object->id());
}

void World::Destroy(Component* component) {
  if (!component || component->destroyQueued_) return;
  if (component == component->gameObject_->transform_) {
    Destroy(component->gameObject_);
    return;
  }
  component->destroyQueued_ = true;
  destroyQueue_.push_back(component->id());
}

void World::DestroyImmediate(GameObject* object) {
  if (!object) return;
  if (object->activeInHierarchy_) Deactivate(*object);
  RemoveFromParentOrScene(*object);
  DestroyTree(*object);
}

void World::DestroyTree(GameObject& o) {
  // Children first, so a parent's OnDestroy still finds none of them half-destroyed.
  // An OnDestroy below may move a sibling out (back to a pool): that leaves a gap, not a child.
  o.transform_->Compact();
  while (!o.transform_->children_.empty()) {
    Transform* c = o.transform_->children_.back();
    o.transform_->children_.pop_back();
    if (!c) {
      --o.transform_->holes_;
      continue;
    }
    c->siblingSlot_ = -1;
    c->parent_ = nullptr;
    DestroyTree(c->gameObject());
  }
  for (auto& c : o.components_) {
    if (c->destroyed_) continue;
    DisableComponent(*c);
    c->destroyed_ = true;
    routines_.StopAllOwnedBy(c->id());
    if (c->awoken_ && !o.isTemplate_) c->OnDestroy();
    UnlistComponent(*c);
  }
  delete &o;
}

void World::FlushDestroys() {
  // Destroys requested by OnDestroy handlers join the same flush.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    Object* target = detail::ResolveObject(destroyQueue_[i]);
    if (!target) continue;
    if (auto* o = dynamic_cast<GameObject*>(target)) {
      DestroyImmediate(o);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
      GameObject& owner = *c->gameObject_;
      DisableComponent(*c);
      c->destroyed_ = true;
      routines_.StopAllOwnedBy(c->id());
      if (c->awoken_) c->OnDestroy();
      UnlistComponent(*c);
      auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                             [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      if (it != owner.components_.end()) owner.components_.erase(it);
    }
  }
  destroyQueue_.clear();
}

void World::DontDestroyOnLoad(GameObject& object) {
  if (object.transform_->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  if (object.scene_ == persistent_.get() || object.isTemplate_) return;
  RemoveFromParentOrScene(object);
  AddRoot(object, *persistent_);
  SetObjectScene(object, persistent_.get());
}

// ---- Lookups ----

namespace {
bool VisitTree(GameObject& o, bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  if (!includeInactive && !o.activeInHierarchy()) return true;
  if (!visit(o)) return false;
  for (Transform* c : o.transform().children())
    if (!VisitTree(c->gameObject(), includeInactive, visit)) return false;
  return true;
}
}  // namespace

void World::VisitSceneObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
  for (const auto& s : scenes_) {
    if (!s->loaded_) continue;
    for (GameObject* r : s->roots_)
      if (!VisitTree(*r, includeInactive, visit)) return;
  }
  for (GameObject* r : persistent_->roots_)
    if (!VisitTree(*r, includeInactive, visit)) return;
}

GameObject* World::Find(std::string_view name) const {
  GameObject* found = nullptr;
  VisitSceneObjects(false, [&](GameObject& o) {
    if (o.name == name) found = &o;
    return found == nullptr;
  });
  return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  VisitSceneObjects(false, [&](GameObject& o) {
    if (o.tag == tag) found = &o;
    return found == nullptr;
  });
  return found;
}

void World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  VisitSceneObjects(false, [&](GameObject& o) {
    if (o.tag == tag) out.push_back(&o);
    return true;
  });
}

// ---- Scenes ----

void World::RegisterScene(std::string name, SceneBuilder builder) {
  sceneRegistry_.push_back({std::move(name), std::move(builder)});
}

int World::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < sceneRegistry_.size(); ++i)
    if (sceneRegistry_[i].name == name) return static_cast<int>(i);
  return -1;
}

void World::LoadScene(std::string_view name, LoadSceneMode mode) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  LoadScene(index, mode);
}

void World::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: no such scene");
    return;
  }
  pendingLoads_.push_back({buildIndex, mode, nullptr});
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build settings");
    return nullptr;
  }
  return LoadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: no such scene");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  op->mode_ = mode;
  pendingLoads_.push_back({buildIndex, mode, op});
  return op;
}

void World::LoadSceneImmediately(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  SwitchScene(index, LoadSceneMode::Single);
}

EventToken World::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> handler) {
  sceneLoaded_.emplace_back(nextToken_, std::move(handler));
  return nextToken_++;
}
void World::RemoveSceneLoaded(EventToken token) {
  std::erase_if(sceneLoaded_, [token](const auto& p) { return p.first == token; });
}
EventToken World::AddSceneUnloaded(std::function<void(Scene&)> handler) {
  sceneUnloaded_.emplace_back(nextToken_, std::move(handler));
  return nextToken_++;
}
void World::RemoveSceneUnloaded(EventToken token) {
  std::erase_if(sceneUnloaded_, [token](const auto& p) { return p.first == token; });
}

void World::SwitchScene(int buildIndex, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    // The old scenes go first, so the new scene's Awake never finds an object of the old one.
    std::vector<std::unique_ptr<Scene>> old;
    old.swap(scenes_);
    for (auto& s : old) {
      while (!s->roots_.empty()) DestroyImmediate(s->roots_.back());
      s->loaded_ = false;
      NotifySceneUnloaded(*s);
    }
  }
  auto scene = std::make_unique<Scene>();
  Scene& s = *scene;
  s.name_ = sceneRegistry_[buildIndex].name;
  s.buildIndex_ = buildIndex;
  s.loaded_ = true;
  s.building_ = true;
  scenes_.push_back(std::move(scene));
  Scene* previousActive = activeScene_;
  activeScene_ = &s;
  if (sceneRegistry_[buildIndex].builder) sceneRegistry_[buildIndex].builder(*this, s);
  s.building_ = false;
  if (mode == LoadSceneMode::Additive && previousActive && previousActive->loaded_) activeScene_ = previousActive;
  // Every Awake/OnEnable of the new scene runs here; its Starts wait for the next frame.
  std::vector<ObjectId> roots;
  for (GameObject* r : s.roots_) roots.push_back(r->id());
  // A builder may have kept an object with DontDestroyOnLoad: it wakes with the rest of the scene.
  for (GameObject* r : persistent_->roots_)
    if (!r->activeInHierarchy_ && r->activeSelf_) roots.push_back(r->id());
  for (ObjectId id : roots)
    if (auto* r = static_cast<GameObject*>(detail::ResolveObject(id))) RefreshActivation(*r);
  NotifySceneLoaded(s, mode);
}

// A handler may unsubscribe another one (an object destroyed by an earlier handler unsubscribes in
// its OnDestroy): only handlers still subscribed when their turn comes are called.
template <class Handlers, class... Args>
static void NotifyStillSubscribed(Handlers& handlers, Args&... args) {
  std::vector<EventToken> tokens;
  for (const auto& h : handlers) tokens.push_back(h.first);
  for (EventToken t : tokens) {
    auto it = std::find_if(handlers.begin(), handlers.end(), [t](const auto& h) { return h.first == t; });
    if (it == handlers.end()) continue;
    auto handler = it->second;  // the handler may unsubscribe itself while it runs
    handler(args...);
  }
}

void World::NotifySceneLoaded(Scene& s, LoadSceneMode mode) { NotifyStillSubscribed(sceneLoaded_, s, mode); }

void World::NotifySceneUnloaded(Scene& s) { NotifyStillSubscribed(sceneUnloaded_, s); }

void World::AdvanceAsyncLoads() {
  // One scene switch per frame, oldest request first.
  for (size_t i = 0; i < pendingLoads_.size(); ++i) {
    PendingLoad& p = pendingLoads_[i];
    if (!p.op) {
      PendingLoad load = p;
      pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
      SwitchScene(load.buildIndex, load.mode);
      return;
    }
    AsyncOperation& op = *p.op;
    const int frames = std::max(1, application.backgroundLoadFrames);
    op.framesLoaded_ = std::min(op.framesLoaded_ + 1, frames);
    op.progress_ = 0.9f * static_cast<float>(op.framesLoaded_) / static_cast<float>(frames);
    if (op.framesLoaded_ >= frames && op.allowSceneActivation) {
      PendingLoad load = p;
      pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
      SwitchScene(load.buildIndex, load.mode);
      load.op->progress_ = 1.0f;
      load.op->done_ = true;
      return;
    }
  }
}

// ---- Frame ----

void World::RunPhase(FramePhase phase) {
  for (size_t i = 0; i < frameSystems_.size(); ++i)
    if (frameSystems_[i].first == phase) frameSystems_[i].second->OnFramePhase(phase);
}

void World::RemoveFrameSystem(FrameSystem* system) {
  std::erase_if(frameSystems_, [system](const auto& p) { return p.second == system; });
}

void World::DeliverTriggers() {
  auto deliverTo = [](const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, bool enter) {
    for (size_t i = 0;; ++i) {
      // Re-checked for every receiver: an earlier callback may have disabled, deactivated,
      // returned or destroyed either side, and a contact must not be paid twice.
      Collider* self = selfRef.get();
      Collider* other = otherRef.get();
      if (!self || !other || !self->isActiveAndEnabled() || !other->isActiveAndEnabled()) return;
      const GameObject& o = self->gameObject();
      if (i >= o.components().size()) return;
      Component& c = *o.components()[i];
      if (c.destroyed_ || !c.awoken_) continue;
      if (enter) {
        c.OnTriggerEnter(*other);
      } else {
        c.OnTriggerExit(*other);
      }
    }
  };
  for (const TriggerEvent& e : triggerEvents_) {
    deliverTo(e.a, e.b, e.enter);
    deliverTo(e.b, e.a, e.enter);
  }
}

void World::Frame(float realDeltaSeconds) {
  // The frame, in order. Everything runs on this thread.
  //  1. Time advances (fixed step in headless runs).
  //  2. Input: the backend has written this frame's pointer state; UI systems turn it into clicks.
  //  3. Start: every component enabled since the last frame, by execution order, then creation.
  //  4. Physics: trigger contacts are found, then delivered to live, enabled, active objects.
  //  5. Update: queued main-thread actions first, then every component's Update.
  //  6. Routines waiting on a frame, seconds, a condition or another routine resume.
  //  7. Tweens advance.
  //  8. LateUpdate.
  //  9. Routines waiting for the end of the frame resume.
  // 10. Render: the OnGUI pass collects debug labels, then the renderer draws.
  // 11. Deferred destroys take effect.
  // 12. A pending scene switch happens.
  const float real = time.fixedStep > 0 ? time.fixedStep : std::clamp(realDeltaSeconds, 0.0f, time.maximumDeltaTime);
  time.unscaledDeltaTime = real;
  time.deltaTime = real * time.timeScale;
  time.unscaledTime += real;
  time.time += time.deltaTime;
  ++time.frameCount;

  RunPhase(FramePhase::Input);

  RunStarts();

  physics.Step(triggerEvents_);
  DeliverTriggers();

  dispatcher.Drain();
  MergeUpdateList();
  const size_t count = updateList_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    if (c && c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_) c->Update();
  }

  routines_.ResumeAfterUpdate();

  RunPhase(FramePhase::Tweens);

  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    if (c && c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_) c->LateUpdate();
  }

  routines_.ResumeEndOfFrame();

  gui_.Clear();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    if (c && c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_) c->OnGUI(gui_);
  }
  RunPhase(FramePhase::Render);
  if (renderer_) renderer_->Render(*this, gui_);

  FlushDestroys();
  AdvanceAsyncLoads();
  input.BeginFrame();
}

void World::RunFrames(int count) {
  const float step = time.fixedStep > 0 ? time.fixedStep : 1.0f / 60.0f;
  for (int i = 0; i < count; ++i) Frame(step);
}

void World::SendApplicationPause(bool paused) {
  std::vector<ObjectId> ids;
  VisitSceneObjects(false, [&](GameObject& o) {
    for (const auto& c : o.components()) ids.push_back(c->id());
    return true;
  });
  for (ObjectId id : ids)
    if (auto* c = static_cast<Component*>(detail::ResolveObject(id)); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

}  // namespace engine
