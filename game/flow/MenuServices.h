// The small services the menus' buttons call: the sound switch with its two icons
// (persisted in the settings store as "SoundOnOff", restored by the start-up step of
// ads_game), showing and hiding the match-type lines and the tournament logo, and the
// pages the PRIVACY, RATE and store buttons open through the device's address handler.
// One per scene, on the interface's "MenuServices" object; buttons reach it by name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class MenuServices : public engine::ComponentOf<MenuServices> {
 public:
  static constexpr std::string_view kSoundKey = "SoundOnOff";
  // The pages are built in, never taken from outside input, and go over https. An
  // address without a host opens nothing: its button is hidden until the build names a
  // real page.
  static constexpr std::string_view kPrivacyAddress = "https://";
  static constexpr std::string_view kRateAddress = "https://";
  static constexpr std::string_view kStoreAddress = "https://";

  engine::GameObject* mute_on = nullptr;   // shown while sound is on (pressing it mutes)
  engine::GameObject* mute_off = nullptr;  // shown while sound is off (pressing it unmutes)
  // The same pair on the other screens that carry one (settings, pause); they follow the
  // main menu's pair, which alone decides the toggle.
  std::vector<engine::GameObject*> otherMuteOn, otherMuteOff;
  engine::GameObject* VS = nullptr;                  // quick-match preview's match-type line
  engine::GameObject* VS3 = nullptr;                 // tournament preview's match-type line
  engine::GameObject* TeamLogoTournament = nullptr;  // the tournament screen's team logo
  engine::GameObject* privacyButton = nullptr;
  engine::GameObject* rateButton = nullptr;
  std::string PrivacyAddress{kPrivacyAddress};
  std::string RateAddress{kRateAddress};
  std::string StoreAddress{kStoreAddress};

  // Registers the operations the buttons call by name.
  void Awake() override;
  // Hides the link buttons with no page to open.
  void Start() override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Icons first, then the global audio pause, then the store: the order a reload relies
  // on (the store always holds the last operation run).
  void SoundOff();
  void SoundOn();
  // Decides by the visible icon, not by the stored value.
  void SoundOffOn();
  // "off" exactly turns sound off; anything else (missing, "OFF", a stray value) is on,
  // and is written back as "on".
  void RestoreSound();

  void DisableVS();
  void EnableVS();
  void DisableVS3();
  void EnableVS3();
  void DisableTeamLogo();
  void EnableTeamLogo();

  // Each hands its built-in address to the device's handler; false when nothing opened.
  bool Privacy();
  bool Rate();
  bool More();
};

}  // namespace game
