// The banner requested at start-up: 320x50 dp at the bottom centre for the game's own
// unit. Only its loaded event acts (it shows the banner); the others are silent.
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "game/ads/AdvertisingClient.h"

namespace game {

class StartupBanner : public engine::ComponentOf<StartupBanner> {
 public:
  static constexpr std::string_view kBannerUnit = "matchday-banner";

  std::shared_ptr<AdvertisingClient> client;
  std::shared_ptr<BannerView> banner;

  void Start() override;
  void OnDestroy() override;
  // The start-up request (again when adverts are switched back on).
  void Request();
  void Release();
};

}  // namespace game
