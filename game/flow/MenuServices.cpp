/*
 * Backs the menu buttons: Awake registers each operation by name, and the callbacks lead to
 * methods that switch interface objects on or off. The sound operations also pause or resume the
 * audio listener and save the setting. SoundOffOn and RestoreSound only choose between SoundOff
 * and SoundOn, so icons, pause and stored value change together.
 */
#include "game/flow/MenuServices.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UiBindings.h"

namespace game {

namespace {
constexpr std::string_view kSoundOff = "off";
constexpr std::string_view kSoundOnValue = "on";

// Accepts null, so an operation still does the rest of its work when an interface object isn't
// set.
void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

// Every object pointer of the class goes through the map, list entries included; a new pointer
// field needs its line here too.
void MenuServices::RemapReferences(const engine::CloneMap& map) {
  mute_on = map.Map(mute_on);
  mute_off = map.Map(mute_off);
  for (auto* list : {&otherMuteOn, &otherMuteOff})
    for (engine::GameObject*& o : *list) o = map.Map(o);
  VS = map.Map(VS);
  VS3 = map.Map(VS3);
  TeamLogoTournament = map.Map(TeamLogoTournament);
}

void MenuServices::Awake() {
  engine::Scene* sc = scene();
  engine::UiBindings* b = sc ? engine::UiBindings::Of(*sc) : nullptr;
  if (!b) return;
  // The callbacks capture this, so they may only run while this component exists.
  b->Register("SoundOff", [this] { SoundOff(); });
  b->Register("SoundOn", [this] { SoundOn(); });
  b->Register("SoundOffOn", [this] { SoundOffOn(); });
  b->Register("DisableVS", [this] { DisableVS(); });
  b->Register("EnableVS", [this] { EnableVS(); });
  b->Register("DisableVS3", [this] { DisableVS3(); });
  b->Register("EnableVS3", [this] { EnableVS3(); });
  b->Register("DisableTeamLogo", [this] { DisableTeamLogo(); });
  b->Register("EnableTeamLogo", [this] { EnableTeamLogo(); });
}

void MenuServices::SoundOff() {
  SetShown(mute_on, false);
  SetShown(mute_off, true);
  for (engine::GameObject* o : otherMuteOn) SetShown(o, false);
  for (engine::GameObject* o : otherMuteOff) SetShown(o, true);
  engine::AudioListener::SetPause(true);
  engine::SettingsStore::Instance().SetString(kSoundKey, kSoundOff);
}

void MenuServices::SoundOn() {
  SetShown(mute_on, true);
  SetShown(mute_off, false);
  for (engine::GameObject* o : otherMuteOn) SetShown(o, true);
  for (engine::GameObject* o : otherMuteOff) SetShown(o, false);
  engine::AudioListener::SetPause(false);
  engine::SettingsStore::Instance().SetString(kSoundKey, kSoundOnValue);
}

void MenuServices::SoundOffOn() {
  // SoundOn sets this flag and SoundOff clears it, so repeated presses alternate.
  if (mute_on && mute_on->activeSelf()) SoundOff();
  else SoundOn();
}

void MenuServices::RestoreSound() {
  if (engine::SettingsStore::Instance().GetString(kSoundKey) == kSoundOff) SoundOff();
  else SoundOn();
}

void MenuServices::DisableVS() { SetShown(VS, false); }
void MenuServices::EnableVS() { SetShown(VS, true); }
void MenuServices::DisableVS3() { SetShown(VS3, false); }
void MenuServices::EnableVS3() { SetShown(VS3, true); }
void MenuServices::DisableTeamLogo() { SetShown(TeamLogoTournament, false); }
void MenuServices::EnableTeamLogo() { SetShown(TeamLogoTournament, true); }

}  // namespace game
