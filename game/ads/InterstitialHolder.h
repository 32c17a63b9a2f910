// The interstitial holder's component: keeps at most one interstitial ready, loaded ahead;
// the end of a half and the pause button find the holder by name each time and ask it to
// show. A missing, failed or late advert is simply not shown; nothing waits for one.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/ads/AdvertisingClient.h"

namespace engine {
class Scene;
}

namespace game {

class InterstitialHolder : public engine::ComponentOf<InterstitialHolder> {
 public:
  static constexpr std::string_view kInterstitialHolderName = "InterstitialHolder";
  static constexpr std::string_view kInterstitialUnit = "matchday-interstitial";

  std::shared_ptr<AdvertisingClient> client;

  // Creates the loader and asks for the first interstitial.
  void Start() override;
  // Marks the user age-restricted, drops a held interstitial and loads the next one.
  void Request();
  // Shows the ready interstitial, if any; returns at once either way.
  void Show();
  bool HasReady() const { return ready_ != nullptr; }
  // Drops what is held or loading (adverts switched off).
  void Release();

 private:
  std::shared_ptr<InterstitialLoader> loader_;
  std::shared_ptr<InterstitialAd> ready_;
};

// The callers' step: find the holder by name in `scene` and ask it to show. No holder, no
// advert.
void ShowInterstitialAdvert(engine::Scene& scene);

}  // namespace game
