// Puts the advert components into a scene: the interstitial holder (under its agreed
// name), the start-up banner and the inline banner, all on one advertising client, and
// the "ApplyAdsSetting" binding the settings menu calls when the adverts switch changes.
// CreateLocalAdverts makes the build's own provider on the scene's interface.
#pragma once
#include <memory>

namespace engine {
class Scene;
}

namespace game {

class AdvertisingClient;
class LocalAdvertisingProvider;

struct AdvertComponents {
  class InterstitialHolder* holder = nullptr;
  class StartupBanner* startupBanner = nullptr;
  class InlineBanner* inlineBanner = nullptr;
};

AdvertComponents CreateAdverts(engine::Scene& scene, std::shared_ptr<AdvertisingClient> client);
// The local provider on the canvas's promotion panels, pumped by a LocalAdvertsView.
std::shared_ptr<LocalAdvertisingProvider> CreateLocalAdverts(engine::Scene& scene);

}  // namespace game
