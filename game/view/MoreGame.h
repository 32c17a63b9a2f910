// The menus' three fixed links: the store page (More), the privacy policy (Privacy) and
// the rating page (Rate), from links.json's "more", "privacy" and "rate". One per scene,
// on the interface's "MoreGame" object; buttons call the operations by name.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class MoreGame : public engine::ComponentOf<MoreGame> {
 public:
  std::string MoreAddress, PrivacyAddress, RateAddress;
  // The buttons that call each operation; one whose address opens nothing is not offered.
  std::vector<engine::GameObject*> moreButtons, privacyButtons, rateButtons;

  void Awake() override;  // registers More, Privacy and Rate
  void Start() override;  // hides the buttons without a page
  // Each hands its address to the device's opener; false when nothing opened.
  bool More();
  bool Privacy();
  bool Rate();
};

}  // namespace game
