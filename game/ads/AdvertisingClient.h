// What the game needs of the advertising service, by role: inline banners, interstitials
// loaded ahead, the age-restricted flag and pixel-to-dp conversion. Every event reaches
// its handler on the main thread, between frames. The build's provider is local
// (LocalAdvertisingProvider: the game's own promotions, no network); tests script one.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace game {

struct AdSize {
  int widthDp = 320;
  int maxHeightDp = 50;
};

// The service's screen positions, in its order; banners sit at Bottom (7).
enum class AdPosition : int { TopLeft, Top, TopRight, CenterLeft, Center, CenterRight, BottomLeft, Bottom, BottomRight };

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Loads with an empty request; later exactly one of OnAdLoaded or OnAdFailedToLoad.
  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  // Removes and releases the banner; no event follows.
  virtual void Destroy() = 0;
  std::function<void()> OnAdLoaded, OnLeftApplication, OnReturnedToApplication, OnAdClicked;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void(const std::string* rawData)> OnImpression;  // null: no impression data
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  // Covers the screen until the player dismisses it; returns at once.
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  std::function<void()> OnClicked, OnShown, OnImpression, OnDismissed;
  std::function<void(const std::string& message)> OnFailedToShow;
};

class InterstitialLoader {
 public:
  virtual ~InterstitialLoader() = default;
  // Later exactly one of OnLoaded (with the interstitial) or OnFailedToLoad.
  virtual void Load(const std::string& unitId) = 0;
  std::function<void(std::shared_ptr<InterstitialAd>)> OnLoaded;
  std::function<void(const std::string& message)> OnFailedToLoad;
};

class AdvertisingClient {
 public:
  virtual ~AdvertisingClient() = default;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialLoader> CreateInterstitialLoader() = 0;
  virtual void SetAgeRestrictedUser(bool restricted) = 0;
  virtual int PixelsToDp(int pixels) const = 0;
  // Interstitial show requests the game made (the simulator reports them).
  int showRequests = 0;
};

}  // namespace game
