// A button that opens a web address: the layout names the link ("component": {"type":
// "OpenLink", "link": "privacy"}) and the interface builder sets Link from links.json.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

class OpenLink : public engine::ComponentOf<OpenLink> {
 public:
  std::string Link;
  // Hands Link unchanged to the device's opener (which opens only http and https).
  void ButtonClick();
};

}  // namespace game
