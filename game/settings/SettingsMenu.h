// The settings menu (panel 40): language picker, sound switch, difficulty row and the
// adverts switch. It shows the current choices by tinting the chosen button of each row,
// read afresh from the settings store whenever the menu is opened or one of its buttons
// is pressed ("RefreshSettings"). One per scene, on the interface's "SettingsMenu" object.
#pragma once
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class SettingsMenu : public engine::ComponentOf<SettingsMenu> {
 public:
  // 1: no adverts are requested or shown. Missing or 0: adverts as usual.
  static constexpr std::string_view kAdsOffKey = "AdsOff";
  // The difficulty level (0 classic, 1 normal, 2 hard); its buttons call SetDifficulty.
  static constexpr std::string_view kDifficultyKey = "Difficulty";

  engine::GameObject* menuRoot = nullptr;  // the settings panel

  // Registers RefreshSettings and SetAdsOff.
  void Awake() override;
  void Start() override;

  void Refresh();
  // Stores the adverts switch and tells the advert components (binding "ApplyAdsSetting").
  void SetAdsOff(bool off);
  static bool AdsOff();
  // The stored level, 0 when missing or out of range.
  static int Difficulty();
};

}  // namespace game
