// Scenes: the build list, loading now, at the end of the frame or in the background, and the
// loaded and unloaded notifications.
#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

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

}  // namespace engine
