// Objects: the world's lifetime, creating, copying, reparenting and destroying objects, and
// lookups. Activation, the frame and scenes each have a file of their own (World*.cpp).
#include "engine/World.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"

namespace engine {

// The scheduler's clock is given the addresses of the time fields, not their values at
// construction.
World::World()
    : routines_(RoutineScheduler::Clock{&time.time, &time.unscaledTime, &time.frameCount}) {
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "DontDestroyOnLoad";
  // Registered scenes are numbered from 0, so -1 can't collide with one; BuildIndexOf returns the
  // same value for an unknown name.
  persistent_->buildIndex_ = -1;
  persistent_->loaded_ = true;
  // Until a registered scene loads, new objects go to an untitled scene so nothing is homeless.
  auto untitled = std::make_unique<Scene>();
  untitled->name_ = "Untitled";
  untitled->loaded_ = true;
  // The raw pointer stays valid after the move below, because moving a unique_ptr doesn't move the
  // Scene it owns.
  activeScene_ = untitled.get();
  scenes_.push_back(std::move(untitled));
}

World::~World() {
  // Teardown runs from users to used: scene objects, persistent objects, routines, templates, and
  // services last, so an OnDestroy handler runs before any service is reset.
  tearingDown_ = true;
  for (auto& s : scenes_) {
    while (!s->roots_.empty()) DestroyImmediate(s->roots_.back());
  }
  while (!persistent_->roots_.empty()) DestroyImmediate(persistent_->roots_.back());
  routines_.StopAll();
  // DestroyTree is called directly because DestroyImmediate would erase from templates_ while this
  // loop walks it.
  for (GameObject* t : templates_) DestroyTree(*t);
  templates_.clear();
  // Newest first: a service may use an older one while it shuts down.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_[*it].reset();
  services_.clear();
}

size_t World::NextServiceKey() {
  // The counter belongs to the process, not to one world, so keys run 0, 1, 2 across all worlds.
  static size_t next = 0;
  return next++;
}

// ---- Objects ----

GameObject& World::NewObject(std::string name, Scene* scene, bool isTemplate) {
  // No smart pointer owns the object: it lives until DestroyTree deletes it. The caller must still
  // link it to a parent, a scene's roots or templates_, or teardown won't reach it.
  auto* o = new GameObject(*this, std::move(name));
  o->scene_ = scene;
  o->isTemplate_ = isTemplate;
  o->transform_ = &o->AddComponent<Transform>();
  // One frame may destroy a great many objects (a crowd wiping out an enemy group), and a frame
  // of play must not find the destroy queue short: it keeps room for every live object, grown
  // here, where an object is being made (and memory taken) anyway.
  if (const size_t live = detail::LiveObjectCount(); destroyQueue_.capacity() < live)
    destroyQueue_.reserve(std::max(live, 2 * destroyQueue_.capacity()));
  return *o;
}

GameObject& World::CreateGameObject(std::string name) {
  GameObject& o = NewObject(std::move(name), activeScene_, false);
  AddRoot(o, *activeScene_);
  // If the scene isn't live yet, the object stays asleep until a later RefreshActivation, such as
  // the one SwitchScene runs over the new scene's roots.
  if (SceneIsLive(activeScene_)) Activate(o);
  return o;
}

GameObject& World::CreateGameObject(std::string name, Transform& parent) {
  GameObject& p = parent.gameObject();
  // Scene and template flag come from the parent, so a whole tree agrees on both. A child of a
  // template is never entered in templates_; it is reached through its parent.
  GameObject& o = NewObject(std::move(name), p.scene_, p.isTemplate_);
  o.transform_->parent_ = &parent;
  parent.AppendChild(o.transform_);
  if (p.activeInHierarchy_) Activate(o);
  return o;
}

GameObject& World::CreateTemplate(std::string name) {
  // A template has no scene and is not activated here, and RefreshActivation ignores it, so its
  // components don't wake.
  GameObject& o = NewObject(std::move(name), nullptr, true);
  templates_.push_back(&o);
  return o;
}

GameObject& World::CreateTemplateChild(std::string name, Transform& parent) {
  assert(parent.gameObject().isTemplate_);
  return CreateGameObject(std::move(name), parent);
}

// Sets the scene of this one object only; callers moving a tree between scenes also need
// SetObjectScene for its descendants.
void World::AddRoot(GameObject& o, Scene& s) {
  o.scene_ = &s;
  s.roots_.push_back(&o);
}

// Unlinks the object from whichever list holds it. The parent is tested first because a template's
// child is held by its parent, not by templates_. The scene_ field is left as it was, and Reparent
// relies on that to pick a scene afterwards.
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
  // The world pose must be read before unlinking, since it depends on the old parent chain.
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  const Vector3 scale = t.lossyScale();
  RemoveFromParentOrScene(o);
  if (newParent) {
    t.parent_ = newParent;
    newParent->AppendChild(&t);
    if (o.scene_ != newParent->gameObject().scene_) SetObjectScene(o, newParent->gameObject().scene_);
  } else {
    // An object that loses its parent stays in the scene it was in; the active scene is only the
    // fallback.
    Scene* s = o.scene_ ? o.scene_ : activeScene_;
    AddRoot(o, *s);
  }
  if (worldPositionStays) {
    if (newParent) {
      const Quaternion pr = newParent->rotation();
      const Vector3 ps = newParent->lossyScale();
      // A parent axis scaled to almost zero gives 0 instead of an infinite scale. World scale 6
      // under a parent scale of 2 gives 3; under 0 it gives 0.
      auto div = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
      // World rotation is parent times local, so the inverse of the parent's goes on the left.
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
  // Comes last, so callbacks woken by the move see the new parent, scene and pose.
  RefreshActivation(o);
}

// Copies one object and its subtree, unattached to any scene, and records each old id with its new
// one. Copied components go straight into the list without OnComponentAttached; they are gathered
// in made so the caller can attach them once the whole tree exists.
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
    // NewObject has already made the copy's Transform, whose values were copied above; a second
    // one must not be added.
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
  // References are remapped only after the full tree is cloned, because a component may point at
  // an object that is copied later than itself.
  for (Component* c : made) c->RemapRefs(remap);
  // A template parent is ignored, and the copy becomes a root of the active scene.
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
  // Attaching follows clone order, an object's components before its children's, and that order
  // sets the sequence numbers that break ties in Start and Update. All are attached before
  // RefreshActivation can run the first Awake.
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

// ---- Destroy ----

void World::Destroy(GameObject* object) {
  // The flag keeps an object from being queued twice in one frame.
  if (!object || object->destroyQueued_) return;
  if (object->isTemplate_) {
    assert(!"World::Destroy: templates live as long as the world");
    return;
  }
  object->destroyQueued_ = true;
  // Ids are queued rather than pointers, so a target freed before the flush resolves to null
  // instead of dangling.
  destroyQueue_.push_back(object->id());
}

void World::Destroy(Component* component) {
  if (!component || component->destroyQueued_) return;
  // An object can't exist without its Transform, so destroying that destroys the object.
  if (component == component->gameObject_->transform_) {
    Destroy(component->gameObject_);
    return;
  }
  component->destroyQueued_ = true;
  destroyQueue_.push_back(component->id());
}

void World::DestroyImmediate(GameObject* object) {
  if (!object) return;
  // Deactivating first runs OnDisable across the tree while it is still whole and linked.
  if (object->activeInHierarchy_) Deactivate(*object);
  RemoveFromParentOrScene(*object);
  DestroyTree(*object);
}

// Frees the object and everything below it. The caller must already have unlinked the root, or
// dropped its list, because nothing here does that.
void World::DestroyTree(GameObject& o) {
  // Children first, so a parent's OnDestroy still finds none of them half-destroyed.
  // An OnDestroy below may move a sibling out (back to a pool): that leaves a gap, not a child.
  o.transform_->Compact();
  while (!o.transform_->children_.empty()) {
    Transform* c = o.transform_->children_.back();
    // The child leaves the list before its callbacks run, and the loop rereads the list each time,
    // since those callbacks may change it.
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
    // OnDestroy pairs with Awake: a component that never woke doesn't get it.
    if (c->awoken_ && !o.isTemplate_) c->OnDestroy();
    // The update lists hold raw pointers, so the entry must be blanked before the delete below
    // frees the component.
    UnlistComponent(*c);
  }
  delete &o;
}

void World::FlushDestroys() {
  // Destroys requested by OnDestroy handlers join the same flush.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    // A target may already be gone, for example a child whose parent came earlier in the queue.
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
      // The position is looked up only after OnDestroy, which may have changed the component list.
      // Erasing the entry frees the component.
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
  // AddRoot changed only the root's scene; this carries the change down to its descendants.
  SetObjectScene(object, persistent_.get());
}

// ---- Lookups ----

namespace {
// Visits a parent before its children. False means stop the whole search, so an inactive branch
// returns true: it is skipped, but its siblings are still visited.
bool VisitTree(GameObject& o, bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  if (!includeInactive && !o.activeInHierarchy()) return true;
  if (!visit(o)) return false;
  for (Transform* c : o.transform().children())
    if (!VisitTree(c->gameObject(), includeInactive, visit)) return false;
  return true;
}
}  // namespace

// Persistent objects come after those of all loaded scenes, so Find prefers a scene object when
// names are equal.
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

// Appends to out without clearing it, so a caller reusing the vector must empty it first.
void World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  VisitSceneObjects(false, [&](GameObject& o) {
    if (o.tag == tag) out.push_back(&o);
    return true;
  });
}

}  // namespace engine
