/*
 * Ties the menus' link buttons to the device's address opener. Awake registers the three actions
 * by name, and Start shows or hides each group of buttons by whether its address can be opened, so
 * the addresses and button lists must be filled in before Start.
 */
#include "game/view/MoreGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/ui/UiBindings.h"

namespace game {

void MoreGame::Awake() {
  engine::Scene* sc = scene();
  engine::UiBindings* b = sc ? engine::UiBindings::Of(*sc) : nullptr;
  if (!b) return;
  // The address is read when the action runs, not when it is registered.
  b->Register("More", [this] { More(); });
  b->Register("Privacy", [this] { Privacy(); });
  b->Register("Rate", [this] { Rate(); });
}

void MoreGame::Start() {
  auto offer = [](const std::vector<engine::GameObject*>& buttons, const std::string& address) {
    const bool opens = engine::Device::IsOpenableURL(address);
    for (engine::GameObject* b : buttons)
      if (b) b->SetActive(opens);
  };
  offer(moreButtons, MoreAddress);
  offer(privacyButtons, PrivacyAddress);
  offer(rateButtons, RateAddress);
}

bool MoreGame::More() { return engine::Device::OpenURL(MoreAddress); }
bool MoreGame::Privacy() { return engine::Device::OpenURL(PrivacyAddress); }
bool MoreGame::Rate() { return engine::Device::OpenURL(RateAddress); }

}  // namespace game
