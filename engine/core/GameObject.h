// A named object of the scene: layer, active flag, hierarchy, transform and components.
// Objects are owned by their Scene; components by their object. Create through
// Scene::CreateObject / Scene::Instantiate, never directly.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// Holds two active flags: activeSelf is the object's own setting, while activeInHierarchy also
// takes in every ancestor. An object with its own flag on under an inactive parent reports true
// and false.
class GameObject {
 public:
  GameObject(Scene* scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  std::string name;
  int layer = 0;  // 0..31
  std::string tag;
  // The transform points back at this object, and each component points at this transform, so the
  // object must stay at one address; the deleted copy operations also rule out moving.
  Transform transform{this};

  Scene* scene() const { return scene_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }

  GameObject* parent() const;
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // Child (direct, or path "a/b") by name.
  GameObject* Find(std::string_view path) const;
  // Any descendant by name.
  GameObject* FindDeep(std::string_view name) const;

  // The component is constructed first and attached after, so its constructor still sees a null
  // gameObject. The returned pointer is not owning, and it survives growth of components_ because
  // the component itself lives on the heap.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Returns the first match in the order of attachment, or null. The dynamic_cast lets T be a base
  // class too, and disabled components count.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Searches depth first, this object before its children. Unless includeInactive is set, an
  // inactive object ends the search of its whole branch.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform.children())
      if (T* t = ch->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Appends in the same depth-first order without clearing `out`, which lets the recursion gather
  // into one vector.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : transform.children())
      ch->gameObject->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c);
  void OnParentChanged();
  void RefreshHierarchy();  // recompute activeInHierarchy below here, firing callbacks
  Scene* scene_;
  bool activeSelf_ = true;
  // Cached by RefreshHierarchy rather than worked out on each read; true is right for a new
  // object, which has no parent.
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  // Declared last, so it is destroyed first, while the transform and name still exist.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
