// The inline banner: 320x50 dp at the bottom centre, requested by RequestInlineBanner
// (bound by name; the game asks for it when adverts are switched back on). Each banner
// event writes one line to the diagnostic log.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/ads/AdvertisingClient.h"

namespace game {

class InlineBanner : public engine::ComponentOf<InlineBanner> {
 public:
  static constexpr std::string_view kBannerUnit = "matchday-demo-banner";

  std::shared_ptr<AdvertisingClient> client;
  std::shared_ptr<BannerView> banner;

  void Awake() override;  // registers RequestInlineBanner
  void OnDestroy() override;
  // Creates, loads and wires a banner; a banner from an earlier request is destroyed
  // first, so two never stack at the same place.
  void RequestInlineBanner();
  // The safe area's width in dp (the service's conversion of whole pixels).
  int GetScreenWidthDp() const;

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleLeftApplication();
  void HandleReturnedToApplication();
  void HandleAdClicked();
  void HandleImpression(const std::string* rawData);
};

}  // namespace game
