// The scene: owns every GameObject, runs the frame (physics steps, Update, sequences,
// LateUpdate) and the two-phase start-up, and can be thrown away and rebuilt from its
// builder (the game's restart). Engine modules attach as systems (physics, audio).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"

namespace engine {

// A per-scene service stepped by the scene (the physics world is one).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Called for each fixed step due this frame, before Update.
  virtual void FixedStep(float /*dt*/) {}
  // Called once per frame after LateUpdate (audio mixing, bookkeeping).
  virtual void EndFrame() {}
};

class Scene {
 public:
  using Builder = std::function<void(Scene&)>;
  explicit Scene(Builder builder = {});
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  // The scene currently ticking or last built (for components that need the global view).
  static Scene* current();

  // Throw everything away, run the builder, then start up: every Awake, every OnEnable,
  // then every Start.
  void Build();
  // The game's restart: rebuilt at the end of the current frame.
  void RequestReload() { reloadRequested_ = true; }
  void SetBuilder(Builder b) { builder_ = std::move(b); }

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Copy `original` with its children and components. The copy is active when the
  // original is; it wakes up at once if it is live and the scene has started.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Deferred to the end of the frame.
  void Destroy(GameObject* obj);

  // First object with the name, active in the hierarchy only (inactive ones are not found).
  GameObject* Find(std::string_view name) const;
  GameObject* FindIncludingInactive(std::string_view name) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (Component* c : components_)
      if (!c->destroyed_ && (includeInactive || c->gameObject->activeInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  // Every component of type T, active or not, in registration order: for lists kept
  // between frames and refreshed when structureVersion() changes.
  template <class T>
  void FindComponents(std::vector<T*>& out) const {
    out.clear();
    for (Component* c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  // Changes whenever an object or a component is added or freed, and is never the same
  // in two scenes (a scene made at a freed one's address included): lists of objects or
  // components kept from an equal version still point at live ones, in the same order.
  uint64_t structureVersion() const { return structureVersion_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // One frame of `unscaledDt` real seconds.
  void Tick(float unscaledDt);
  // Only the fixed steps (used by tests of physics).
  int fixedStepsLastFrame() const { return stepsLastFrame_; }

  template <class T>
  T& System() {
    for (auto& s : systems_)
      if (s.first == std::type_index(typeid(T))) return static_cast<T&>(*s.second);
    systems_.emplace_back(std::type_index(typeid(T)), std::make_unique<T>(*this));
    return static_cast<T&>(*systems_.back().second);
  }
  template <class T>
  T* FindSystem() const {
    for (auto& s : systems_)
      if (s.first == std::type_index(typeid(T))) return static_cast<T*>(s.second.get());
    return nullptr;
  }

  SequenceScheduler& sequences() { return sequences_; }
  bool isBuilding() const { return building_; }

  // Called by GameObject/Component; not for game code.
  void RegisterComponent(Component* c);
  void OnBecameActive(Component* c);
  void RefreshLive(Component* c);

 private:
  friend class GameObject;
  // Live components that may have per-frame work, in registration order (see
  // Component::Update). Additions during the pass wait in `pending` until it is over.
  struct FrameList {
    std::vector<Component*> items;
    std::vector<Component*> pending;
    bool iterating = false;
  };
  static bool ByOrder(const Component* a, const Component* b) { return a->order_ < b->order_; }
  void Clear();
  void StartUp();
  void RunPendingStarts();
  void FlushDestroyed();
  void DestroyNow(GameObject* obj);
  void Track(Component* c);
  void ListForFrame(Component* c);
  template <bool Late>
  void RunFrameList(FrameList& list);
  GameObject* CloneRecursive(const GameObject& src, GameObject* parent, CloneMap& map,
                             std::vector<GameObject*>& made);

  Builder builder_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;
  FrameList updaters_;
  FrameList lateUpdaters_;
  uint64_t nextOrder_ = 0;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
  SequenceScheduler sequences_;
  double fixedAccumulator_ = 0.0;
  int stepsLastFrame_ = 0;
  bool building_ = false;
  bool started_ = false;
  bool reloadRequested_ = false;
  bool componentsDirty_ = false;
  static uint64_t NextStructureVersion() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
  uint64_t structureVersion_ = NextStructureVersion();
};

}  // namespace engine
