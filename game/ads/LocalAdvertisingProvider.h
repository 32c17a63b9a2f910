// The advertising service of this build: no network, only the game's own promotions
// drawn from assets/ui/60_adverts.json: a banner at the bottom centre (320x50 dp at the
// display's density) and a full-screen card whose close button appears after a short
// delay. Events are queued and delivered on the main thread by LocalAdvertsView's Update,
// one frame after the request, as a real service would deliver them later. A shown
// banner is only on screen over the menus whose bottom centre is free (main menu, team
// choice, settings): it never covers a control of the tournament screens or of play; a
// card left up when play resumes closes itself.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/ads/AdvertisingClient.h"
#include "game/view/InterfaceIds.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class LocalAdvertisingProvider final : public AdvertisingClient,
                                       public std::enable_shared_from_this<LocalAdvertisingProvider> {
 public:
  // Seconds of real time before the card offers its close button.
  static constexpr float kCloseDelay = 2.f;
  // Panels over which the banner may lie, when one of them is the last shown.
  static constexpr int kBannerPanels[] = {kPanelMainMenu, kPanelQuickMatchMenu, kPanelSettings};

  // `canvasRoot` holds the promotion panels ("AdBanner", "AdCard"); without them (the
  // headless simulator) every load fails and nothing is shown.
  explicit LocalAdvertisingProvider(engine::GameObject* canvasRoot = nullptr);

  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialLoader> CreateInterstitialLoader() override;
  void SetAgeRestrictedUser(bool restricted) override { ageRestricted = restricted; }
  int PixelsToDp(int pixels) const override;

  // Delivers the queued events, counts down the card's close delay and keeps the banner
  // at its size in dp. Called once a frame.
  void Pump(float unscaledSeconds);
  // The promotion's own buttons.
  void BannerClicked();
  void CloseCard();

  bool ageRestricted = false;
  bool bannerShown() const;    // the service's view: a banner was shown and not destroyed
  bool bannerOnScreen() const;  // and a menu with room for it is open
  bool cardShown() const;

  // Internal: what the local banner and interstitial objects ask of the provider.
  void Queue(std::function<void()> event) { queue_.push_back(std::move(event)); }
  void ShowBanner(BannerView* owner);
  void HideBanner(BannerView* owner);
  void ShowCard(InterstitialAd* owner);
  bool HasBanner() const { return banner_ != nullptr; }
  bool HasCard() const { return card_ != nullptr; }

 private:
  engine::GameObject* banner_ = nullptr;
  engine::GameObject* card_ = nullptr;
  engine::GameObject* closeButton_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  BannerView* bannerOwner_ = nullptr;
  InterstitialAd* cardOwner_ = nullptr;
  float closeIn_ = 0.f;
  std::vector<std::function<void()>> queue_, delivering_;
};

}  // namespace game
