// The small services the menus' buttons call: the sound switch with its two icons
// (persisted in the settings store as "SoundOnOff", restored by the start-up step of
// ads_game) and showing and hiding the match-type lines and the tournament logo. One per
// scene, on the interface's "MenuServices" object; buttons reach it by operation name.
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

  engine::GameObject* mute_on = nullptr;   // shown while sound is on (pressing it mutes)
  engine::GameObject* mute_off = nullptr;  // shown while sound is off (pressing it unmutes)
  // The same pair on the other screens that carry one (settings, pause); they follow the
  // main menu's pair, which alone decides the toggle.
  std::vector<engine::GameObject*> otherMuteOn, otherMuteOff;
  engine::GameObject* VS = nullptr;                  // quick-match preview's match-type line
  engine::GameObject* VS3 = nullptr;                 // tournament preview's match-type line
  engine::GameObject* TeamLogoTournament = nullptr;  // the tournament screen's team logo

  // Registers the operations the buttons call by name.
  void Awake() override;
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
};

}  // namespace game
