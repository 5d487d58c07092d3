#pragma once
// The world: every object, scene and engine system of one running game, and the frame loop.
// A test may run several worlds one after another in one process.
//
// Process-wide state outside any world (all main-thread only unless marked otherwise):
//  * the log: its sink, minimum level and lock (Log.h; safe from any thread);
//  * the random generator that Random:: draws from (Random.h);
//  * the object registry: slot and generation of every Object, so a Ref resolves (Object.h);
//  * the tween manager registry and its serial counter, so a tween handle that outlives its
//    world reads as dead (engine/src/tween);
//  * per-type memos: each service type's dense key and its counter (World::Service), each
//    component query's type answers (detail::IsA in GameObject.h);
//  * counters: mesh versions and particle auto-seeds (atomic; engine/src/render);
//  * a setting: RoadMeshCreator::roadWidth (Road.h);
//  * per thread: the cache of finished routine frames (Routine.h).
// None of them holds a world's objects. Above the engine, the game's singletons keep one handle
// per type (game/core); a handle reads as none once its world is gone.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Analytics.h"
#include "engine/Application.h"
#include "engine/FrameSystem.h"
#include "engine/GameObject.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/SaveStore.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time time;
  Input input;
  Application application;
  Resources resources;
  MainThreadDispatcher dispatcher;
  PhysicsWorld physics;
  /// The key-value save store of the player's progress; set by the app (or a test) before scenes load.
  SaveStore* saveStore = nullptr;
  /// The analytics and messaging service, or none (the game then runs without it).
  AnalyticsSdk* analytics = nullptr;
  // The other third-party services, each declared in its own header (engine/Ads.h,
  // engine/Consent.h, engine/Review.h), so only their users pay for including them.
  /// The ads service, or none (the game then shows no ads).
  class AdsSdk* ads = nullptr;
  /// The consent service, or none (consent is then never gathered).
  class ConsentSdk* consent = nullptr;
  /// The in-app store review service, or none (the store page opens instead).
  class ReviewService* review = nullptr;

  // ---- Objects ----
  /// A new empty active object at the root of the active scene (the building scene while a builder runs).
  GameObject& CreateGameObject(std::string name);
  /// A new empty active object under `parent`, at the parent's origin.
  GameObject& CreateGameObject(std::string name, Transform& parent);
  /// A new template root: a live tree in no scene that never wakes. Owned by the world.
  GameObject& CreateTemplate(std::string name);
  /// A new object under a template object (part of the template).
  GameObject& CreateTemplateChild(std::string name, Transform& parent);

  /// Copies `original` (a template or any object) under `parent` with the original's local pose;
  /// with no parent it becomes a root of the active scene.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  /// Copies `original` at a world position and rotation, under `parent` if given.
  GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  /// Copies the object of `component` and returns the copy's matching component.
  template <class T>
  T& Instantiate(const T& component, Transform* parent = nullptr) {
    const GameObject& src = component.gameObject();
    int index = 0;
    for (; index < static_cast<int>(src.components().size()); ++index)
      if (src.components()[index].get() == &component) break;
    GameObject& copy = Instantiate(src, parent);
    return static_cast<T&>(*copy.components()[index]);
  }

  /// Destroys at the end of the frame (the object still counts among its parent's children until then).
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  /// Destroys now: OnDisable and OnDestroy run inside this call.
  void DestroyImmediate(GameObject* object);
  /// Moves a root object (with its children) into the persistent scene.
  void DontDestroyOnLoad(GameObject& object);

  // ---- Lookups (templates are never found) ----
  /// The first T in the loaded scenes, depth-first in scene and child order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSceneObjects(includeInactive, [&](GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    VisitSceneObjects(includeInactive, [&](GameObject& o) {
      o.GetComponents(out);
      return true;
    });
  }
  /// The first active object with exactly this name.
  GameObject* Find(std::string_view name) const;
  /// The first active object carrying `tag`, and every one of them.
  GameObject* FindWithTag(std::string_view tag) const;
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  /// Walks live scene objects (persistent scene last); stop by returning false.
  void VisitSceneObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;

  // ---- Scenes ----
  /// Adds a scene to the build order; its build index is its position.
  void RegisterScene(std::string name, SceneBuilder builder);
  int sceneCountInBuildSettings() const { return static_cast<int>(sceneRegistry_.size()); }
  int BuildIndexOf(std::string_view name) const;
  Scene& GetActiveScene() { return *activeScene_; }
  Scene& persistentScene() { return *persistent_; }
  /// Loads a scene at the end of this frame (Single mode: every other scene goes). The old scene's
  /// objects are destroyed before the new scene wakes and before the loaded notification, so a
  /// handler registered by an object of the old scene must not rely on that object.
  void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  /// Loads in the background; activation waits for `allowSceneActivation`.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  /// Loads a scene right now, outside any frame (start-up and tests).
  void LoadSceneImmediately(std::string_view name);
  EventToken AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> handler);
  void RemoveSceneLoaded(EventToken token);
  EventToken AddSceneUnloaded(std::function<void(Scene&)> handler);
  void RemoveSceneUnloaded(EventToken token);

  // ---- Frame ----
  /// Runs one frame. `realDeltaSeconds` is the wall-clock time since the last frame; ignored when
  /// time.fixedStep is set.
  void Frame(float realDeltaSeconds);
  /// Runs `count` frames with the fixed step (headless runs and tests).
  void RunFrames(int count);
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  /// Sends OnApplicationPause to every active component.
  void SendApplicationPause(bool paused);
  RoutineScheduler& routines() { return routines_; }
  const ImmediateGui& gui() const { return gui_; }

  /// The world's single instance of an engine system, created on first use with T(World&).
  template <class T>
  T& Service() {
    // Each service type gets a small dense number once per process, so a lookup is an index, not
    // a type-name comparison (hot: tweens and renderers ask for their service all the time).
    static const size_t key = NextServiceKey();
    if (key < services_.size() && services_[key]) return *static_cast<T*>(services_[key].get());
    if (key >= services_.size()) services_.resize(key + 1);
    auto owned = std::make_shared<T>(*this);
    T& ref = *owned;
    services_[key] = std::shared_ptr<void>(owned, owned.get());
    serviceOrder_.push_back(key);
    return ref;
  }
  void AddFrameSystem(FramePhase phase, FrameSystem* system) { frameSystems_.push_back({phase, system}); }
  void RemoveFrameSystem(FrameSystem* system);

  /// Every live component that gets frame calls, in update order (for tests and tools).
  size_t updateListSize() const { return updateList_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  struct PendingLoad {
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
  };

  GameObject& NewObject(std::string name, Scene* scene, bool isTemplate);
  bool SceneIsLive(const Scene* s) const { return s && s->loaded_ && !s->building_; }
  void AddRoot(GameObject& o, Scene& s);
  void RemoveFromParentOrScene(GameObject& o);
  void Reparent(Transform& t, Transform* newParent, bool worldPositionStays);
  void SetObjectScene(GameObject& o, Scene* s);
  void SetActive(GameObject& o, bool value);
  void SetEnabled(Component& c, bool value);
  void Activate(GameObject& root);
  std::vector<ObjectId>& AcquireWalk();
  void SetTreeActive(GameObject& node, std::vector<ObjectId>& ids, bool active);
  void Deactivate(GameObject& root);
  void RefreshActivation(GameObject& root);
  void WakeComponent(Component& c);
  void DisableComponent(Component& c);
  void OnComponentAttached(Component& c);
  void QueueStart(Component& c);
  void RunStarts();
  void MergeUpdateList();
  void UnlistComponent(Component& c);
  void DeliverTriggers();
  void FlushDestroys();
  void DestroyTree(GameObject& o);
  GameObject& CloneTree(const GameObject& src, RefRemap& remap, std::vector<Component*>& made);
  /// Copies `original` with its internal references remapped and hangs it under `parent` (or the active scene), not yet awake.
  GameObject& CloneInto(const GameObject& original, Transform* parent, std::vector<Component*>& made);
  void SwitchScene(int buildIndex, LoadSceneMode mode);
  void NotifySceneLoaded(Scene& s, LoadSceneMode mode);
  void NotifySceneUnloaded(Scene& s);
  void AdvanceAsyncLoads();
  void RunPhase(FramePhase phase);

  std::vector<SceneEntry> sceneRegistry_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, build order of loading
  std::unique_ptr<Scene> persistent_;
  Scene* activeScene_ = nullptr;
  std::vector<GameObject*> templates_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::pair<EventToken, std::function<void(Scene&, LoadSceneMode)>>> sceneLoaded_;
  std::vector<std::pair<EventToken, std::function<void(Scene&)>>> sceneUnloaded_;
  EventToken nextToken_ = 1;

  uint64_t nextSequence_ = 1;
  std::vector<Component*> updateList_;   // by execution order, then creation
  std::vector<Component*> updateAdds_;   // joins updateList_ before the next Update
  bool updateListHasHoles_ = false;
  std::vector<ObjectId> startQueue_;
  std::vector<Component*> startBatch_;
  std::vector<ObjectId> startIds_;
  // Id lists for activation walks, one per nesting level (a callback may activate something
  // else); a deque keeps outer levels' lists in place while an inner level is added.
  std::deque<std::vector<ObjectId>> walkScratch_;
  size_t walkDepth_ = 0;
  std::vector<ObjectId> destroyQueue_;
  std::vector<TriggerEvent> triggerEvents_;

  RoutineScheduler routines_;
  ImmediateGui gui_;
  Renderer* renderer_ = nullptr;
  static size_t NextServiceKey();
  std::vector<std::shared_ptr<void>> services_;  // by service key; empty where not created
  std::vector<size_t> serviceOrder_;             // creation order, for an orderly teardown
  std::vector<std::pair<FramePhase, FrameSystem*>> frameSystems_;
  bool tearingDown_ = false;
};

}  // namespace engine
