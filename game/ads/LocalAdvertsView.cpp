/*
 * Passes each frame's unscaled time to the provider's Pump, and the two promotion buttons to its
 * click and close calls. The provider is looked at when a call comes, so it may be set after
 * Awake.
 */
#include "game/ads/LocalAdvertsView.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UiBindings.h"
#include "game/ads/LocalAdvertisingProvider.h"

namespace game {

void LocalAdvertsView::Awake() {
  engine::Scene* sc = scene();
  engine::UiBindings* b = sc ? engine::UiBindings::Of(*sc) : nullptr;
  if (!b) return;
  b->Register("AdBannerClicked", [this] {
    if (provider) provider->BannerClicked();
  });
  b->Register("AdCardClose", [this] {
    if (provider) provider->CloseCard();
  });
}

void LocalAdvertsView::Update() {
  if (provider) provider->Pump(engine::Time::unscaledDeltaTime);
}

}  // namespace game
