#include "game/flow/MenuServices.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UiBindings.h"

namespace game {

namespace {
constexpr std::string_view kSoundOff = "off";
constexpr std::string_view kSoundOnValue = "on";

void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

void MenuServices::RemapReferences(const engine::CloneMap& map) {
  mute_on = map.Map(mute_on);
  mute_off = map.Map(mute_off);
  privacyButton = map.Map(privacyButton);
  rateButton = map.Map(rateButton);
}

void MenuServices::Awake() {
  engine::Scene* sc = scene();
  engine::UiBindings* b = sc ? engine::UiBindings::Of(*sc) : nullptr;
  if (!b) return;
  b->Register("SoundOff", [this] { SoundOff(); });
  b->Register("SoundOn", [this] { SoundOn(); });
  b->Register("SoundOffOn", [this] { SoundOffOn(); });
  b->Register("Privacy", [this] { Privacy(); });
  b->Register("Rate", [this] { Rate(); });
  b->Register("More", [this] { More(); });
}

void MenuServices::Start() {
  RestoreSound();
  // A button that would open nothing is not offered.
  SetShown(privacyButton, engine::Device::IsOpenableURL(PrivacyAddress));
  SetShown(rateButton, engine::Device::IsOpenableURL(RateAddress));
}

void MenuServices::SoundOff() {
  SetShown(mute_on, false);
  SetShown(mute_off, true);
  engine::AudioListener::SetPause(true);
  engine::SettingsStore::Instance().SetString(kSoundKey, kSoundOff);
}

void MenuServices::SoundOn() {
  SetShown(mute_on, true);
  SetShown(mute_off, false);
  engine::AudioListener::SetPause(false);
  engine::SettingsStore::Instance().SetString(kSoundKey, kSoundOnValue);
}

void MenuServices::SoundOffOn() {
  if (mute_on && mute_on->activeSelf()) SoundOff();
  else SoundOn();
}

void MenuServices::RestoreSound() {
  if (engine::SettingsStore::Instance().GetString(kSoundKey) == kSoundOff) SoundOff();
  else SoundOn();
}

bool MenuServices::Privacy() { return engine::Device::OpenURL(PrivacyAddress); }
bool MenuServices::Rate() { return engine::Device::OpenURL(RateAddress); }
bool MenuServices::More() { return engine::Device::OpenURL(StoreAddress); }

}  // namespace game
