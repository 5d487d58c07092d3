#pragma once
// Scene objects, their transforms and the components that give them behaviour.
//
// Lifecycle of a component (the order tests pin down):
//   Awake      once, when its object is first active in the hierarchy of a live scene
//              (inside Instantiate/SetActive; deferred while a parent is inactive).
//   OnEnable   every time it becomes enabled and active, synchronously inside SetActive/SetEnabled.
//   Start      once, at the start of the first frame in which it is enabled and active,
//              before that frame's Update. Every Awake/OnEnable of a loading scene runs first.
//   Update / LateUpdate   every frame while enabled and active, after Start.
//   OnDisable  synchronously when it stops being enabled and active.
//   OnDestroy  when it is destroyed, if it ever ran Awake.
// Templates (prefabs) are live trees in no scene: they never run any of these.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class World;
class Scene;
class GameObject;
class Transform;
class Collider;
class ImmediateGui;

/// Base of every component. Game components derive through Behaviour<T> so they can be copied
/// when a template is instantiated.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  /// Enables or disables the component; OnEnable/OnDisable run inside the call when its object is active.
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  /// Starts a routine owned by this component; it runs to its first wait before this returns.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Lifecycle hooks. The defaults do nothing.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnGUI(ImmediateGui& gui) { (void)gui; }

  /// Lower values run their Awake-independent phases (Start, Update, LateUpdate) first.
  virtual int ExecutionOrder() const { return 0; }
  /// A copy of this component for an instantiated template (engine state reset, settings kept).
  virtual std::unique_ptr<Component> Clone() const = 0;
  /// Points this copy's references into the instantiated tree; override when it holds Refs.
  virtual void RemapRefs(const RefRemap& remap) { (void)remap; }
  /// False for pure data components (transforms, colliders, renderers): they get no frame calls.
  virtual bool WantsFrameCalls() const { return true; }

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  uint64_t sequence_ = 0;  // creation order, the tie-break of the start and update order
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool inUpdateList_ = false;
  bool destroyQueued_ = false;
  bool destroyed_ = false;
};

/// CRTP base that gives a component its copy for template instantiation.
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

namespace detail {
/// Whether `c` is a T, remembered per concrete component type: component queries run every frame
/// and a dynamic_cast walk (with its type-name comparisons) per component would dominate them.
template <class T>
bool IsA(const Component& c) {
  if constexpr (std::is_same_v<T, Component>) {
    return true;
  } else {
    struct Entry {
      const std::type_info* type;
      bool isA;
    };
    static std::vector<Entry> memo;  // main thread only, like every component query
    const std::type_info* type = &typeid(c);
    for (const Entry& e : memo)
      if (e.type == type) return e.isA;
    const bool isA = dynamic_cast<const T*>(&c) != nullptr;
    memo.push_back({type, isA});
    return isA;
  }
}
}  // namespace detail

enum class Space { Self, World };

/// Position, rotation and scale relative to the parent, with the world pose derived and cached.
class Transform final : public Behaviour<Transform> {
 public:
  Transform() = default;
  Transform(const Transform& o)
      : Behaviour<Transform>(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  void SetLocalScale(Vector3 s);

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  /// World scale as the product of the local scales up the tree.
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  /// World position, rotation and scale in one call (cheaper than three for hot loops).
  void GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    UpdateWorld();
    position = worldPosition_;
    rotation = worldRotation_;
    scale = worldScale_;
  }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  /// Moves by `delta`, along the local axes for Space::Self (the default) or world axes.
  void Translate(Vector3 delta, Space space = Space::Self);
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

  Transform* parent() const { return parent_; }
  /// Reparents; with `worldPositionStays` the world pose (and world scale) is kept, otherwise the local pose.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()) - holes_; }
  Transform* GetChild(int index) const;
  /// The children in order (no gaps).
  const std::vector<Transform*>& children() const {
    Compact();
    return children_;
  }
  /// Makes room for `count` children, so a parent refilled up to that many allocates nothing,
  /// also when children leave from the middle: the gaps they leave are closed once the list is
  /// full and a quarter of it are gaps, so a third more room than `count` is kept for them.
  void ReserveChildren(int count) {
    const size_t n = static_cast<size_t>(count > 0 ? count : 0);
    children_.reserve(n + n / 3 + 1 + static_cast<size_t>(holes_));
  }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Direct child by exact name, or nullptr.
  Transform* Find(std::string_view childName) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& root();

  bool WantsFrameCalls() const override { return false; }

 private:
  friend class World;
  friend class GameObject;
  void MarkDirty();
  void UpdateWorld() const;
  void Detach();
  void AppendChild(Transform* child);
  void RemoveChild(Transform* child);
  void Compact() const;

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;
  // A removed child leaves a gap that the next ordered read closes, so a pool filing hundreds of
  // objects in and out of one parent does not shift the whole list each time.
  mutable std::vector<Transform*> children_;
  mutable int holes_ = 0;
  mutable int siblingSlot_ = -1;  // this transform's place in its parent's children_
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::One();
  mutable bool dirty_ = true;
};

/// A named object in a scene (or a template) that carries components and children.
class GameObject final : public Object {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  /// The scene this object lives in; nullptr for templates.
  Scene* scene() const { return scene_; }
  bool isTemplate() const { return isTemplate_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// OnEnable/OnDisable of the affected components run inside this call.
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }

  /// Adds a component; on an active object of a live scene its Awake and OnEnable run inside this call.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  /// The first component of type T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_ && detail::IsA<T>(*c)) return static_cast<T*>(c.get());
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->destroyed_ && detail::IsA<T>(*c)) out.push_back(static_cast<T*>(c.get()));
  }
  /// Depth-first in child order, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveForQueries()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveForQueries()) return;
    GetComponents(out);
    for (Transform* child : transform_->children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  /// This object or the nearest ancestor with a T.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_->parent_ ? &o->transform_->parent_->gameObject() : nullptr)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World& world, std::string name);
  void Attach(std::unique_ptr<Component> component);
  // Templates never become active in a hierarchy; their own flags decide what queries see.
  bool ActiveForQueries() const { return isTemplate_ ? activeSelf_ : activeInHierarchy_; }

  World* world_;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool isTemplate_ = false;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyQueued_ = false;
};

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return gameObject_->GetComponentInChildren<T>(includeInactive); }
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace engine
