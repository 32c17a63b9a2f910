/*
 * Passes a component's requests on to its scene: a changed enabled flag goes to RefreshLive, and
 * starting, stopping or counting sequences goes to the scene's scheduler. Names travel as hashes,
 * whether worked out here or already held in a SequenceName. Stopping and querying do nothing, or
 * report none, while there is no scene, but starting needs the component to be attached first.
 */
#include "engine/core/Component.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Scene* Component::scene() const { return gameObject ? gameObject->scene() : nullptr; }

// Before the component is attached only the flag changes. Afterwards the flag is written first, so
// RefreshLive already finds the new value, and setting the same value again never reaches the
// scene.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (gameObject && scene()) scene()->RefreshLive(this);
}

SequenceHandle Component::StartSequence(Sequence seq, std::string_view name) {
  // A hash of 0 marks the sequence as unnamed, so the empty name is not hashed.
  return StartSequenceHashed(std::move(seq), name.empty() ? 0 : HashName(name));
}

SequenceHandle Component::StartSequence(Sequence seq, const SequenceName& name) {
  return StartSequenceHashed(std::move(seq), name.text.empty() ? 0 : name.hash);
}

// The test looks at the object and at destroyed_, not at enabled_, so a disabled component on an
// active object still gets through to the scheduler. When refused, the sequence is dropped here
// and the caller gets a default handle.
SequenceHandle Component::StartSequenceHashed(Sequence seq, uint64_t nameHash) {
  assert(gameObject && "StartSequence on a component that is not attached");
  // As in the engines this mirrors, an inactive object cannot start sequences.
  if (!gameObject->activeInHierarchy() || destroyed_) return {};
  return scene()->sequences().Start(this, std::move(seq), nameHash);
}

// Calls the registered factory for a new Sequence at each start. With asserts compiled out, an
// unknown name yields a default handle.
SequenceHandle Component::StartSequence(std::string_view name) {
  uint64_t h = HashName(name);
  for (auto& f : factories_)
    if (f.first == h) return StartSequence(f.second(), name);
  assert(false && "StartSequence by a name that was never registered");
  return {};
}

void Component::RegisterSequence(std::string_view name, std::function<Sequence()> factory) {
  uint64_t h = HashName(name);
  for (auto& f : factories_)
    if (f.first == h) {
      // Registering a name again replaces its factory, which keeps one entry per hash for the
      // linear search in StartSequence.
      f.second = std::move(factory);
      return;
    }
  factories_.emplace_back(h, std::move(factory));
}

void Component::StopSequence(SequenceHandle h) {
  if (scene()) scene()->sequences().Stop(h);
}
void Component::StopSequences(std::string_view name) {
  if (scene()) scene()->sequences().StopNamed(this, HashName(name));
}
void Component::StopSequences(const SequenceName& name) {
  if (scene()) scene()->sequences().StopNamed(this, name.hash);
}
void Component::StopAllSequences() {
  if (scene()) scene()->sequences().StopOwnedBy(this);
}
bool Component::IsRunning(SequenceHandle h) const {
  return scene() && scene()->sequences().IsRunning(h);
}
int Component::RunningSequences(std::string_view name) const {
  return scene() ? scene()->sequences().CountNamed(this, HashName(name)) : 0;
}
int Component::RunningSequences(const SequenceName& name) const {
  return scene() ? scene()->sequences().CountNamed(this, name.hash) : 0;
}

}  // namespace engine
