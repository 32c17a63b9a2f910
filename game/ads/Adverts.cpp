/*
 * Creates the advert components around one shared client and lets the settings menu switch them
 * while the scene runs. The switch is a binding, registered only if the scene has UiBindings; each
 * call reads SettingsMenu::AdsOff() afresh and then releases or requests adverts.
 */
#include "game/ads/Adverts.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiBindings.h"
#include "game/ads/InlineBanner.h"
#include "game/ads/InterstitialHolder.h"
#include "game/ads/LocalAdvertisingProvider.h"
#include "game/ads/LocalAdvertsView.h"
#include "game/ads/StartupBanner.h"
#include "game/settings/SettingsMenu.h"

namespace game {

AdvertComponents CreateAdverts(engine::Scene& scene, std::shared_ptr<AdvertisingClient> client) {
  AdvertComponents out;
  out.holder = scene.CreateObject(std::string(InterstitialHolder::kInterstitialHolderName))->AddComponent<InterstitialHolder>();
  out.holder->client = client;
  out.startupBanner = scene.CreateObject("StartupBanner")->AddComponent<StartupBanner>();
  out.startupBanner->client = client;
  out.inlineBanner = scene.CreateObject("InlineBanner")->AddComponent<InlineBanner>();
  out.inlineBanner->client = client;
  if (engine::UiBindings* b = engine::UiBindings::Of(scene)) {
    // The lambda outlives this call, so it keeps its own copy of the pointers; they don't own the
    // components, which must still exist whenever the binding runs.
    const AdvertComponents c = out;
    b->Register("ApplyAdsSetting", [c] {
      if (SettingsMenu::AdsOff()) {
        c.startupBanner->Release();
        if (c.inlineBanner->banner) c.inlineBanner->banner->Destroy();
        // With the pointer cleared, switching off twice skips the second Destroy.
        c.inlineBanner->banner.reset();
        c.holder->Release();
      } else {
        c.startupBanner->Request();
        // An interstitial that is already loaded is kept.
        if (!c.holder->HasReady()) c.holder->Request();
      }
    });
  }
  return out;
}

std::shared_ptr<LocalAdvertisingProvider> CreateLocalAdverts(engine::Scene& scene) {
  auto provider = std::make_shared<LocalAdvertisingProvider>(scene.FindIncludingInactive("Canvas"));
  scene.CreateObject("LocalAdverts")->AddComponent<LocalAdvertsView>()->provider = provider;
  return provider;
}

}  // namespace game
