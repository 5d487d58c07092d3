#pragma once
// Scenes: named, indexed groups of root objects built in code by a builder function. One scene is
// active; a persistent scene holds what DontDestroyOnLoad kept and is never unloaded.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;
class Scene;

/// Builds a scene's objects. Objects created while it runs wake (Awake/OnEnable) only after it returns.
using SceneBuilder = std::function<void(World&, Scene&)>;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& name() const { return name_; }
  /// Position in the build order; -1 for the persistent scene.
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  bool IsValid() const { return loaded_; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class World;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = false;
  bool building_ = false;  // objects made now wait for the builder to finish before they wake
  std::vector<GameObject*> roots_;
};

/// A background scene load. Progress runs to 0.9 while loading and stays there until activation
/// is allowed; the switch then happens at the end of a frame and the operation reports done.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class World;
  float progress_ = 0;
  bool done_ = false;
  int framesLoaded_ = 0;
  int buildIndex_ = -1;
  LoadSceneMode mode_ = LoadSceneMode::Single;
};

/// Subscription token for scene notifications; unsubscribe with the same token.
using EventToken = uint64_t;

}  // namespace engine
