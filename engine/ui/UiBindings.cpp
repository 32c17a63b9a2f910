/*
 * Keeps named operations in a list that is searched at each call. Invoke reports a Call event and
 * runs the operation it finds, or logs a missing name the first time. NoteUse collects the names
 * in use, and Unbound compares them with what is registered at that moment.
 */
#include "engine/ui/UiBindings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIEvents.h"

namespace engine {

UiBindings* UiBindings::Of(const Scene& scene) { return scene.FindComponent<UiBindings>(true); }

void UiBindings::Register(std::string_view name, Operation op) {
  auto shared = std::make_shared<Operation>(std::move(op));
  for (auto& [n, o] : ops_)
    if (n == name) {
      // Only the list's pointer changes, so an operation that replaces itself while running stays
      // alive until Invoke lets go of it.
      o = std::move(shared);
      return;
    }
  ops_.emplace_back(std::string(name), std::move(shared));
}

void UiBindings::Register(std::string_view name, std::function<void()> op) {
  Register(name, Operation([f = std::move(op)](int) { f(); }));
}

void UiBindings::Unregister(std::string_view name) {
  std::erase_if(ops_, [&](const auto& e) { return e.first == name; });
}

bool UiBindings::Has(std::string_view name) const {
  return std::any_of(ops_.begin(), ops_.end(), [&](const auto& e) { return e.first == name; });
}

bool UiBindings::Invoke(std::string_view name, int arg) {
  // An entry that holds an empty function is passed over and handled like an unknown name.
  for (const auto& [n, op] : ops_)
    if (n == name && op && *op) {
      UIEvents::Emit(*this, UIEventKind::Call, name, arg);
      // Held while it runs: the operation may re-register bindings (a scene rebuild).
      std::shared_ptr<Operation> run = op;
      (*run)(arg);
      // Leaving at once matters: the operation may have changed the list, which would make the
      // loop's iterators and references invalid.
      return true;
    }
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    Log::Write("ui: no operation \"" + std::string(name) + "\" is registered for the button");
  }
  return false;
}

void UiBindings::NoteUse(std::string_view name) {
  // Each name is kept once, so Unbound lists no duplicates.
  if (std::find(used_.begin(), used_.end(), name) == used_.end()) used_.emplace_back(name);
}

std::vector<std::string> UiBindings::Unbound() const {
  std::vector<std::string> out;
  for (const auto& n : used_)
    if (!Has(n)) out.push_back(n);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
