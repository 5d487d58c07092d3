#pragma once
// Call-by-name for scene data: the public, parameterless methods of components that a scene may
// name in a setting (for instance the method the consent component calls once ads may be
// requested). C++ has no reflection, so a method is callable by name only once registered; a
// name that was never registered for the target's type does nothing. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace game {

class MethodRegistry {
 public:
  /// Makes `method` callable as `name` on every T (and every type derived from T). Registering
  /// the same type and name again replaces the entry.
  template <class T>
  static void Register(std::string name, void (T::*method)()) {
    static_assert(std::is_base_of_v<engine::Component, T>);
    const void* type = TypeKey<T>();
    auto call = [method](engine::Component& target) {
      T* t = dynamic_cast<T*>(&target);
      if (!t) return false;
      (t->*method)();
      return true;
    };
    for (Entry& e : Entries()) {
      if (e.type == type && e.name == name) {
        e.call = call;
        return;
      }
    }
    Entries().push_back({type, std::move(name), call});
  }

  /// Calls the method registered as `name` for the target's type; false when there is none.
  static bool Invoke(engine::Component& target, std::string_view name) {
    for (const Entry& e : Entries())
      if (e.name == name && e.call(target)) return true;
    return false;
  }

 private:
  struct Entry {
    const void* type;
    std::string name;
    std::function<bool(engine::Component&)> call;
  };
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  static std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
  }
};

}  // namespace game
