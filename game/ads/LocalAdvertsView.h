// Drives the local advertising provider from the frame loop (events, the card's close
// delay, the banner's size) and binds the promotions' own buttons by name. One per scene
// with the local provider.
#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace game {

class LocalAdvertisingProvider;

class LocalAdvertsView : public engine::ComponentOf<LocalAdvertsView> {
 public:
  std::shared_ptr<LocalAdvertisingProvider> provider;
  void Awake() override;  // registers AdBannerClicked and AdCardClose
  void Update() override;
};

}  // namespace game
