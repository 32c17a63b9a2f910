/*
 * Keeps each object's active state in step with its ancestors and hands its components to the
 * scene. SetActive and OnParentChanged both end in RefreshHierarchy, which updates the cached
 * flag, notifies the scene and walks down the children.
 */
#include "engine/core/GameObject.h"

#include <cassert>

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
  return transform.parent() ? transform.parent()->gameObject : nullptr;
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  transform.SetParent(p ? &p->transform : nullptr, worldPositionStays);
}

GameObject* GameObject::Find(std::string_view path) const {
  Transform* t = transform.Find(path);
  return t ? t->gameObject : nullptr;
}

GameObject* GameObject::FindDeep(std::string_view n) const {
  Transform* t = transform.FindDeep(n);
  return t ? t->gameObject : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  assert(!destroyed_ && "AddComponent on a destroyed object");
  // The back pointers and the entry in components_ must be in place before RegisterComponent, so
  // that the scene receives a fully attached component.
  c->gameObject = this;
  c->transform = &transform;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  scene_->RegisterComponent(raw);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshHierarchy();
}

void GameObject::OnParentChanged() {
  if (scene_) {
    auto& roots = scene_->roots_;
    // Erasing first keeps an object from being listed twice when it was already a root.
    std::erase(roots, this);
    if (!parent()) roots.push_back(this);
  }
  RefreshHierarchy();
}

// An object is active only if its own flag and its parent's cached result are both true. When a
// parent is switched off, a child already off by its own flag has now == was == false, so the walk
// stops there.
void GameObject::RefreshHierarchy() {
  GameObject* p = parent();
  bool now = activeSelf_ && (!p || p->activeInHierarchy_);
  bool was = activeInHierarchy_;
  // Stored before the scene is told, so code run from there sees the new state; StartSequence, for
  // one, already refuses on an object being switched off.
  activeInHierarchy_ = now;
  if (now && !was) {
    for (size_t i = 0; i < components_.size(); ++i) scene_->OnBecameActive(components_[i].get());
  } else if (!now && was) {
    for (size_t i = 0; i < components_.size(); ++i) {
      scene_->RefreshLive(components_[i].get());
      scene_->sequences().StopOwnedBy(components_[i].get());
    }
  }
  if (now != was)
    for (size_t i = 0; i < transform.children().size(); ++i)
      transform.children()[i]->gameObject->RefreshHierarchy();
}

}  // namespace engine
