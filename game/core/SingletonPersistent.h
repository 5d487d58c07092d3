#pragma once
// Process-lifetime services: the first one created wins and survives every scene load; a later
// duplicate destroys its own object (at the end of the frame) and does nothing else.

#include "engine/World.h"

namespace game {

template <class T>
class SingletonPersistent : public engine::Behaviour<T> {
 public:
  using engine::Behaviour<T>::Behaviour;

  static T* Instance() { return instance_.get(); }
  static void SetInstance(T* t) { instance_ = engine::Ref<T>(t); }

  /// Overrides call this first and go on only when it returns true (this component is the instance).
  bool AwakeSingleton() {
    T* self = static_cast<T*>(this);
    if (T* existing = instance_.get(); existing && existing != self) {
      this->world().Destroy(&this->gameObject());
      return false;
    }
    instance_ = engine::Ref<T>(self);
    this->world().DontDestroyOnLoad(this->gameObject());
    return true;
  }
  void Awake() override { AwakeSingleton(); }

 private:
  static inline engine::Ref<T> instance_;
};

}  // namespace game
