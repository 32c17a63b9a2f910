/*
 * Plays the advertising service with two panels of the canvas. Banner and loader objects queue
 * their events here, and Pump delivers them, runs the card's close delay, closes a card left over
 * live play and decides whether the banner is visible. Showing a banner only records its owner,
 * while showing a card raises the panel at once. Banners, loaders and ads hold the provider
 * strongly; it holds raw pointers back to the owners, so a shown banner must be destroyed before
 * it is let go.
 */
#include "game/ads/LocalAdvertisingProvider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvents.h"
#include "game/flow/GUIManager.h"
#include "game/view/InterfaceIds.h"

namespace game {

namespace {

void SetPanelShown(engine::GameObject* o, bool shown) {
  if (!o) return;
  if (auto* pa = o->GetComponent<engine::PanelAnimator>()) pa->SnapTo(shown);
  o->SetActive(shown);
}

// The card is a panel to whoever watches the interface (a traced run names it).
void AnnounceCard(engine::GameObject* card, bool shown) {
  if (auto* pa = card ? card->GetComponent<engine::PanelAnimator>() : nullptr)
    engine::UIEvents::Emit(*pa, shown ? engine::UIEventKind::PanelShow : engine::UIEventKind::PanelHide);
}

class LocalBanner final : public BannerView, public std::enable_shared_from_this<LocalBanner> {
 public:
  explicit LocalBanner(std::shared_ptr<LocalAdvertisingProvider> p) : provider_(std::move(p)) {}
  void LoadAd() override {
    std::weak_ptr<LocalBanner> self = shared_from_this();
    // Whether a banner exists is settled at the request, but the answer waits for a Pump. The
    // queue holds only a weak pointer, so a banner dropped or destroyed in between gets no event.
    const bool has = provider_->HasBanner();
    provider_->Queue([self, has] {
      auto b = self.lock();
      if (!b || b->destroyed_) return;
      if (has) {
        if (b->OnAdLoaded) b->OnAdLoaded();
      } else if (b->OnAdFailedToLoad) {
        b->OnAdFailedToLoad("no promotional banner in this build");
      }
    });
  }
  void Show() override {
    if (destroyed_) return;
    provider_->ShowBanner(this);
    std::weak_ptr<LocalBanner> self = shared_from_this();
    provider_->Queue([self] {
      // The impression carries no data here, so handlers must accept null.
      if (auto b = self.lock(); b && !b->destroyed_ && b->OnImpression) b->OnImpression(nullptr);
    });
  }
  void Destroy() override {
    destroyed_ = true;
    provider_->HideBanner(this);
  }

 private:
  std::shared_ptr<LocalAdvertisingProvider> provider_;
  bool destroyed_ = false;
};

class LocalInterstitial final : public InterstitialAd {
 public:
  explicit LocalInterstitial(std::shared_ptr<LocalAdvertisingProvider> p) : provider_(std::move(p)) {}
  void Show() override {
    if (destroyed_) return;
    provider_->ShowCard(this);
    // Unlike the banner's events, these run inside Show, before it returns.
    if (OnShown) OnShown();
    if (OnImpression) OnImpression();
  }
  void Destroy() override { destroyed_ = true; }

 private:
  std::shared_ptr<LocalAdvertisingProvider> provider_;
  bool destroyed_ = false;
};

class LocalLoader final : public InterstitialLoader, public std::enable_shared_from_this<LocalLoader> {
 public:
  explicit LocalLoader(std::shared_ptr<LocalAdvertisingProvider> p) : provider_(std::move(p)) {}
  void Load(const std::string&) override {
    std::weak_ptr<LocalLoader> self = shared_from_this();
    // The event waits in the provider's own queue: holding the provider strongly there
    // would keep it (and the loader, through the queue) alive forever.
    std::weak_ptr<LocalAdvertisingProvider> weakProvider = provider_;
    provider_->Queue([self, weakProvider] {
      auto l = self.lock();
      auto provider = weakProvider.lock();
      if (!l || !provider) return;
      if (provider->HasCard()) {
        if (l->OnLoaded) l->OnLoaded(std::make_shared<LocalInterstitial>(provider));
      } else if (l->OnFailedToLoad) {
        l->OnFailedToLoad("no promotional card in this build");
      }
    });
  }

 private:
  std::shared_ptr<LocalAdvertisingProvider> provider_;
};

}  // namespace

LocalAdvertisingProvider::LocalAdvertisingProvider(engine::GameObject* canvasRoot) {
  if (!canvasRoot) return;
  banner_ = canvasRoot->FindDeep("AdBanner");
  card_ = canvasRoot->FindDeep("AdCard");
  closeButton_ = card_ ? card_->FindDeep("AdCloseButton") : nullptr;
  canvas_ = canvasRoot->GetComponent<engine::Canvas>();
  SetPanelShown(banner_, false);
  SetPanelShown(card_, false);
}

std::shared_ptr<BannerView> LocalAdvertisingProvider::CreateBanner(const std::string&, AdSize, AdPosition) {
  // shared_from_this needs the provider to be owned by a shared_ptr already; one on the stack
  // would throw here.
  return std::make_shared<LocalBanner>(shared_from_this());
}

std::shared_ptr<InterstitialLoader> LocalAdvertisingProvider::CreateInterstitialLoader() {
  return std::make_shared<LocalLoader>(shared_from_this());
}

int LocalAdvertisingProvider::PixelsToDp(int pixels) const {
  // A dpi of zero or less counts as the baseline, which also keeps the division from zero. At
  // twice the baseline, 640 pixels give 320 dp; the cast cuts off any fraction.
  const float dpi = canvas_ && canvas_->dpi > 0.f ? canvas_->dpi : engine::Canvas::kBaselineDpi;
  return static_cast<int>(static_cast<float>(pixels) * engine::Canvas::kBaselineDpi / dpi);
}

bool LocalAdvertisingProvider::bannerShown() const { return banner_ && bannerOwner_; }
bool LocalAdvertisingProvider::bannerOnScreen() const { return banner_ && banner_->activeSelf(); }
bool LocalAdvertisingProvider::cardShown() const { return card_ && card_->activeSelf(); }

void LocalAdvertisingProvider::ShowBanner(BannerView* owner) { bannerOwner_ = owner; }

void LocalAdvertisingProvider::HideBanner(BannerView* owner) {
  // Only the banner shown last may hide the panel: if A is shown and then B, destroying A leaves B
  // up.
  if (bannerOwner_ != owner) return;
  bannerOwner_ = nullptr;
  SetPanelShown(banner_, false);
}

void LocalAdvertisingProvider::ShowCard(InterstitialAd* owner) {
  cardOwner_ = owner;
  closeIn_ = kCloseDelay;
  SetPanelShown(card_, true);
  if (closeButton_) closeButton_->SetActive(false);
  AnnounceCard(card_, true);
}

void LocalAdvertisingProvider::BannerClicked() {
  BannerView* b = bannerOwner_;
  if (b && b->OnAdClicked) b->OnAdClicked();
}

void LocalAdvertisingProvider::CloseCard() {
  if (!cardShown()) return;
  SetPanelShown(card_, false);
  AnnounceCard(card_, false);
  InterstitialAd* owner = cardOwner_;
  // Cleared before the handler runs, so that a handler showing another card would not have its new
  // owner wiped afterwards.
  cardOwner_ = nullptr;
  // The handler may let go of the ad, and with it of the handler itself: call a copy.
  if (owner && owner->OnDismissed) {
    const std::function<void()> dismissed = owner->OnDismissed;
    dismissed();
  }
}

void LocalAdvertisingProvider::Pump(float unscaledSeconds) {
  if (!queue_.empty()) {
    // The swap lets handlers queue new events without touching the list being walked; those wait
    // for the next Pump. A banner's loaded event thus comes in one Pump, and the impression queued
    // by its Show in the following one.
    delivering_.swap(queue_);
    for (auto& e : delivering_) e();
    delivering_.clear();
  }
  if (cardShown() && closeIn_ > 0.f) {
    // Unscaled time keeps the countdown running while the game's time is stopped. With steps of
    // 0.5 seconds, the delay of 2 runs out at the fourth Pump.
    closeIn_ -= unscaledSeconds;
    if (closeIn_ <= 0.f && closeButton_) closeButton_->SetActive(true);
  }
  const GUIManager* gui = GUIManager::instance;
  // A card still up when play runs again (the pause was left with a key) gives way: an
  // advert never lies over live play.
  if (cardShown() && gui && gui->IsPanelActive(kPanelMatchControls) && !gui->IsPanelActive(kPanelPause) &&
      engine::Time::timeScale > 0.f)
    CloseCard();
  if (banner_) {
    // Only over a menu that is on top: a pop-up over it (a team picker) has its own
    // buttons at the bottom centre.
    bool room = false;
    if (gui && !gui->activePanels.empty())
      for (int id : kBannerPanels) room = room || gui->activePanels.back() == id;
    // Worked out afresh on each call and after delivery, so a banner shown by an event above can
    // appear in the same frame, and one hidden by a card comes back once the card is gone.
    const bool show = bannerOwner_ && room && !cardShown();
    if (show != banner_->activeSelf()) SetPanelShown(banner_, show);
  }
  if (bannerOnScreen() && canvas_) {
    // 320x50 dp at the screen's density, in canvas units.
    auto* rt = banner_->GetComponent<engine::RectTransform>();
    const float dpToPx = (canvas_->dpi > 0.f ? canvas_->dpi : engine::Canvas::kBaselineDpi) / engine::Canvas::kBaselineDpi;
    const float scale = canvas_->scaleFactor() > 0.f ? canvas_->scaleFactor() : 1.f;
    // Dp become pixels, then canvas units: at twice the baseline dpi, 320 dp are 640 pixels, which
    // make 320 units at a scale factor of 2 and 640 at a factor of 1.
    const engine::Vec2 size(320.f * dpToPx / scale, 50.f * dpToPx / scale);
    if (rt && rt->sizeDelta != size) rt->sizeDelta = size;
  }
}

}  // namespace game
