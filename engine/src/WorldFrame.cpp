// The frame: the order every frame runs in, the update list, trigger delivery and the systems
// hooked into the frame's slots.
#include "engine/World.h"

#include <algorithm>

namespace engine {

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
  // 13. This frame's pointer edges are cleared; the backend writes the next frame's.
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

void World::SendApplicationPause(bool paused) {
  std::vector<ObjectId> ids;
  VisitSceneObjects(false, [&](GameObject& o) {
    for (const auto& c : o.components()) ids.push_back(c->id());
    return true;
  });
  for (ObjectId id : ids)
    if (auto* c = static_cast<Component*>(detail::ResolveObject(id)); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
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

}  // namespace engine
