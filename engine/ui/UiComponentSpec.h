// Fields of a behaviour component that a layout element asks for ("component": {"type":
// "ButtonPanelController", "EnablePanels": [2], ...}). The layout loader keeps them here
// on the element's object; the game turns each spec into its own component when it
// builds the interface (the engine does not know the game's components).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class UiComponentSpec : public ComponentOf<UiComponentSpec> {
 public:
  std::string type;
  std::map<std::string, std::vector<int>, std::less<>> intLists;
  std::map<std::string, int, std::less<>> ints;  // booleans arrive as 0 or 1
  std::map<std::string, std::string, std::less<>> strings;

  const std::vector<int>& IntList(std::string_view key) const {
    static const std::vector<int> kNone;
    auto it = intLists.find(key);
    return it == intLists.end() ? kNone : it->second;
  }
  int Int(std::string_view key, int fallback = 0) const {
    auto it = ints.find(key);
    return it == ints.end() ? fallback : it->second;
  }
  std::string String(std::string_view key) const {
    auto it = strings.find(key);
    return it == strings.end() ? std::string() : it->second;
  }
};

}  // namespace engine
