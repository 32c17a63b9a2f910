/*
 * Lights the chosen buttons of the settings panel from the settings store and writes the adverts
 * switch back to it. Awake puts two bindings on the interface, and a press through either ends in
 * Refresh, which reads the choices again and recolours the rows. The component holds no copy of a
 * choice, so there is none to go stale.
 */
#include "game/settings/SettingsMenu.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBindings.h"
#include "game/lang/TextTable.h"
#include "game/lang/ads_game.h"

namespace game {

namespace {
constexpr engine::Vec4 kChosen(0.86f, 0.62f, 0.12f, 1.f);
constexpr engine::Vec4 kOther(0x24 / 255.f, 0x46 / 255.f, 0x6e / 255.f, 1.f);
constexpr int kDifficultyLevels = 3;

void Tint(engine::GameObject* root, const std::string& name, bool chosen) {
  // A null root, an unknown name or an object without an Image is passed over, so a panel may lack
  // some of the buttons.
  engine::GameObject* o = root ? root->FindDeep(name) : nullptr;
  if (auto* img = o ? o->GetComponent<engine::Image>() : nullptr) img->color = chosen ? kChosen : kOther;
}
}  // namespace

void SettingsMenu::Awake() {
  engine::Scene* sc = scene();
  engine::UiBindings* b = sc ? engine::UiBindings::Of(*sc) : nullptr;
  if (!b) return;
  b->Register("RefreshSettings", [this] { Refresh(); });
  b->Register("SetAdsOff", [this](int off) { SetAdsOff(off != 0); });
}

void SettingsMenu::Start() { Refresh(); }

bool SettingsMenu::AdsOff() { return engine::SettingsStore::Instance().GetInt(kAdsOffKey) != 0; }

int SettingsMenu::Difficulty() {
  const int level = engine::SettingsStore::Instance().GetInt(kDifficultyKey);
  // A stored 3 or -1 reads as 0, so one difficulty level counts as chosen whatever number the
  // store holds.
  return level >= 0 && level < kDifficultyLevels ? level : 0;
}

void SettingsMenu::Refresh() {
  Language shown = TextTable::Current();
  ads_game::StoredChoice(shown);
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto l = static_cast<Language>(i);
    Tint(menuRoot, "LanguageButton" + std::string(LanguageOperation(l)), l == shown);
  }
  const int level = Difficulty();
  for (int d = 0; d < kDifficultyLevels; ++d) Tint(menuRoot, "DifficultyButton" + std::to_string(d), d == level);
  const bool off = AdsOff();
  Tint(menuRoot, "AdsOnButton", !off);
  Tint(menuRoot, "AdsOffButton", off);
}

void SettingsMenu::SetAdsOff(bool off) {
  // Stored before the binding runs, so a handler that asks AdsOff() sees the new value.
  engine::SettingsStore::Instance().SetInt(kAdsOffKey, off ? 1 : 0);
  if (engine::Scene* sc = scene())
    if (engine::UiBindings* b = engine::UiBindings::Of(*sc); b && b->Has("ApplyAdsSetting")) b->Invoke("ApplyAdsSetting");
  Refresh();
}

}  // namespace game
