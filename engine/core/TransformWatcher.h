// Told when a watched Transform's world pose may have changed: its own values, its parent or
// an ancestor's values. A system that mirrors world poses (the physics world) watches the
// transforms it mirrors and syncs only the ones it was told about. Interface of engine/core.
#pragma once

namespace engine {

class Transform;

class TransformWatcher {
 public:
  // Once per change spell: the transform stays marked (changePending()) and tells nobody
  // again until the watcher calls TakeChange() on it. `cookie` is the one given to Watch.
  virtual void TransformChanged(Transform& t, int cookie) = 0;

 protected:
  ~TransformWatcher() = default;
};

}  // namespace engine
