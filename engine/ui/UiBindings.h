// Operations the interface's buttons call by name, registered by the game ("StartQuickMatch",
// "ButtonPenaltyClick", ...). Each takes one integer from the layout data (booleans arrive
// as 0 or 1). Lives on the canvas root and is rebuilt with the scene, so a registration
// lasts for one build; components register in Awake. Names are looked up at click time,
// so the order in which the layout and the game are built does not matter.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Scene;

class UiBindings : public ComponentOf<UiBindings> {
 public:
  using Operation = std::function<void(int)>;

  // The bindings of the scene's interface (the first one found), or null.
  static UiBindings* Of(const Scene& scene);

  // A second registration under a name replaces the first.
  void Register(std::string_view name, Operation op);
  void Register(std::string_view name, std::function<void()> op);
  void Unregister(std::string_view name);
  bool Has(std::string_view name) const;
  // Runs the operation; an unknown name gets one log line (per name) and returns false.
  bool Invoke(std::string_view name, int arg = 0);

  // Names the layout's buttons call, recorded by the loader.
  void NoteUse(std::string_view name);
  // Names used by the layout with nothing registered, sorted (a developer check).
  std::vector<std::string> Unbound() const;

 private:
  std::vector<std::pair<std::string, std::shared_ptr<Operation>>> ops_;
  std::vector<std::string> used_;
  std::vector<std::string> warned_;
};

}  // namespace engine
