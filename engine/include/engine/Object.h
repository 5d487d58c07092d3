#pragma once
// Identity and liveness of engine objects. Every GameObject and Component has an ObjectId: a slot
// index plus a generation. `Ref<T>` keeps only that id, so a reference kept across frames reads as
// none once its target is destroyed, even after the slot is reused by a new object.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t index = 0;  ///< 0 is never a live object
  uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr explicit operator bool() const { return index != 0; }
};

/// Base of everything a Ref can point at. Copies get an id of their own.
class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();
  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

namespace detail {
/// The live object for `id`, or nullptr once it has been destroyed.
Object* ResolveObject(ObjectId id);
/// Number of live objects (for leak checks in tests).
size_t LiveObjectCount();
}  // namespace detail

/// A non-owning handle that reads as none once the object is destroyed.
template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  Ref(T& target) : id_(static_cast<const Object&>(target).id()) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// The target, or nullptr when there is none or it was destroyed.
  T* get() const {
    Object* o = detail::ResolveObject(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void Reset() { id_ = {}; }
  ObjectId id() const { return id_; }

  /// The handle on the object `id` names, checked: none when no live object has that id (a stale
  /// or made-up id) or when it is not a T. The only way from a raw id back to a handle.
  static Ref FromId(ObjectId id) {
    Ref ref;
    if (dynamic_cast<T*>(detail::ResolveObject(id))) ref.id_ = id;
    return ref;
  }

 private:
  friend class RefRemap;
  // Template instantiation points a copied reference at the copy's own object, which is a copy of
  // the original target and so of its type; nothing else may set an id unchecked.
  void RebindId(ObjectId id) { id_ = id; }

  ObjectId id_;
};

/// Maps the ids of an original object tree to those of its copy while a template is instantiated.
class RefRemap {
 public:
  void Add(ObjectId from, ObjectId to) { pairs_.emplace_back(from, to); }
  void Seal();
  /// Points `ref` at the copy's object when it referred into the original tree; leaves it otherwise.
  template <class T>
  void operator()(Ref<T>& ref) const {
    if (ObjectId to = Lookup(ref.id())) ref.RebindId(to);
  }
  template <class T>
  void operator()(std::vector<Ref<T>>& refs) const {
    for (Ref<T>& r : refs) (*this)(r);
  }

 private:
  ObjectId Lookup(ObjectId from) const;
  std::vector<std::pair<ObjectId, ObjectId>> pairs_;
};

}  // namespace engine
