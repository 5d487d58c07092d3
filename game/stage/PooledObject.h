#pragma once
// The mark the track object pool leaves on every object it creates: which of its queues the
// object goes back to. Returns are routed by this mark, so an object's name is free to change.
//
// A copy of a marked object (Instantiate of a pooled object) carries the mark along but is not the
// pool's; the mark therefore names the object it was made for and is believed on that one only.

#include "engine/GameObject.h"

namespace game {

class PooledObject final : public engine::Behaviour<PooledObject> {
 public:
  /// The pool's queue this object was made for; -1 until the pool marks it.
  int queue = -1;

  /// Marks `object` as made for `queueIndex`.
  void MarkAs(int queueIndex) {
    queue = queueIndex;
    madeFor_ = gameObject().id();
  }
  /// True on the object the pool made, false on a copy of it.
  bool IsOriginal() const { return queue >= 0 && madeFor_ == gameObject().id(); }

  bool WantsFrameCalls() const override { return false; }

 private:
  engine::ObjectId madeFor_;
};

}  // namespace game
