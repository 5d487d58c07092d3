#pragma once
// Scene singletons: a manager that belongs to one scene and is found lazily on first use. After
// a scene reload the old component is gone and the next access finds the new scene's one.

#include "engine/World.h"
#include "game/core/TypeName.h"

namespace game {

template <class T>
class Singleton : public engine::Behaviour<T> {
 public:
  using engine::Behaviour<T>::Behaviour;

  /// The scene's T, or nullptr (with an error line) when there is none.
  static T* Instance(engine::World& world) { return Lookup(world, true); }
  /// The scene's T, or nullptr without a word: for callers to whom a scene without one is normal
  /// ("if the camera exists, ...").
  static T* TryInstance(engine::World& world) { return Lookup(world, false); }

 private:
  static T* Lookup(engine::World& world, bool complainWhenMissing) {
    if (T* alive = instance_.get()) return alive;
    const std::string& typeName = TypeNameOf<T>();
    std::vector<T*> found;
    world.FindObjectsOfType(found, true);  // inactive ones too; templates never
    if (!found.empty()) instance_ = engine::Ref<T>(found.front());
    if (found.size() > 1) engine::Log::Error("There is more than one " + typeName + " in the scene.");
    if (!instance_) {
      if (engine::GameObject* named = world.Find(typeName)) {
        if (T* t = named->GetComponent<T>()) instance_ = engine::Ref<T>(t);
      }
    }
    if (!instance_ && complainWhenMissing) engine::Log::Error("Could not find " + typeName + " in the scene.");
    return instance_.get();
  }

  static inline engine::Ref<T> instance_;
};

}  // namespace game
