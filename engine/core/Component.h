// Base of every behaviour attached to a GameObject. The scene calls the lifecycle hooks:
// Awake once when the object is first active, OnEnable/OnDisable on each change of being
// live (awake, enabled and active in the hierarchy), Start once before the first Update,
// then Update and LateUpdate each frame. Physics contacts arrive after each physics step.
#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;      // engine/physics
struct Collision;    // engine/physics

// Maps originals to their copies while a template is cloned, so components can point
// their references into the copy (see Component::RemapReferences).
class CloneMap {
 public:
  void Add(const void* original, void* copy) { map_[original] = copy; }
  template <class T>
  T* Map(T* original) const {
    auto it = map_.find(static_cast<const void*>(original));
    return it == map_.end() ? original : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<const void*, void*> map_;
};

class Component {
 public:
  Component() = default;
  // Copies carry the authored state only; lifecycle flags and ownership start fresh.
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Scene* scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Awake, enabled and active in the hierarchy.
  bool isLive() const { return live_; }
  bool started() const { return started_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions mark the component as having no per-frame work, and the scene stops
  // calling it: overrides must not call them.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Trigger volumes: begin, then every physics step while still overlapping, then exit.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  // Solid bodies: the step on which they first touch.
  virtual void OnCollisionEnter(const Collision& /*c*/) {}

  virtual std::unique_ptr<Component> Clone() const = 0;
  // After a clone: point references to objects inside the cloned hierarchy at the copies.
  virtual void RemapReferences(const CloneMap& /*map*/) {}

  // Timed sequences. The first step runs inside the call. A name lets StopSequences find it.
  SequenceHandle StartSequence(Sequence seq, std::string_view name = {});
  SequenceHandle StartSequence(Sequence seq, const SequenceName& name);
  // Start a sequence registered under a name with RegisterSequence.
  SequenceHandle StartSequence(std::string_view name);
  void RegisterSequence(std::string_view name, std::function<Sequence()> factory);
  void StopSequence(SequenceHandle h);
  void StopSequences(std::string_view name);
  void StopSequences(const SequenceName& name);
  void StopAllSequences();
  bool IsRunning(SequenceHandle h) const;
  int RunningSequences(std::string_view name) const;
  int RunningSequences(const SequenceName& name) const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class SequenceScheduler;
  SequenceHandle StartSequenceHashed(Sequence seq, uint64_t nameHash);
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool noUpdate_ = false;      // the base Update ran: no per-frame work
  bool noLateUpdate_ = false;
  bool inUpdaters_ = false;    // listed in the scene's Update list
  bool inLateUpdaters_ = false;
  uint64_t order_ = 0;         // registration order: frame callbacks run in this order
  uint32_t firstSequence_ = UINT32_MAX;  // head of this component's sequences (scheduler's)
  // The scheduler's lists of this component's sequences by name, for the first few names in
  // use at once, so stopping one name skips the many copies of another. Past that (sticky
  // until the component runs no sequence) stopping by name walks every sequence.
  SequenceNameList namedSequences_[kSequenceNameLists];
  bool namedSequencesOverflow_ = false;
  std::vector<std::pair<uint64_t, std::function<Sequence()>>> factories_;
};

// Derive from ComponentOf<MyComponent> to get cloning through the copy constructor.
template <class Derived>
class ComponentOf : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
