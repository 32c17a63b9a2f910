// The game's side of the advertising service: an interface the interstitial holder asks to
// show its ready advert, a local provider that has none to show yet, and the holder
// component the end of a half and the pause button look up by name each time. An advert
// never blocks or changes the game's flow: a missing one is simply not shown.
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Scene;
}

namespace game {

class AdvertisingClient {
 public:
  virtual ~AdvertisingClient() = default;
  // Shows the interstitial loaded in advance; false (and nothing shown) when none is ready.
  virtual bool ShowInterstitial() = 0;
  // Starts loading the next interstitial, keeping at most one ready.
  virtual void LoadInterstitial() = 0;
};

// Stands in until a service is wired: nothing ever loads, so nothing is shown. Counts the
// requests so tests and the simulator can see the game asked at the right moments.
class LocalAdvertisingProvider final : public AdvertisingClient {
 public:
  bool ShowInterstitial() override {
    ++showRequests;
    return false;
  }
  void LoadInterstitial() override { ++loadRequests; }
  int showRequests = 0;
  int loadRequests = 0;
};

// The interstitial holder's component. Owns its client; the scene object it sits on is
// named kInterstitialHolderName.
class InterstitialHolder : public engine::ComponentOf<InterstitialHolder> {
 public:
  static constexpr std::string_view kInterstitialHolderName = "InterstitialHolder";
  std::shared_ptr<AdvertisingClient> client = std::make_shared<LocalAdvertisingProvider>();

  void Start() override;
  // Shows the ready interstitial if there is one, then asks for the next.
  void Show();
};

// The callers' step: find the holder by name in `scene` and ask it to show. No holder, no
// advert.
void ShowInterstitialAdvert(engine::Scene& scene);

}  // namespace game
