/*
 * Asks the advertising client for one bottom banner when the RequestInlineBanner binding is
 * called, and shows it once the client reports it loaded. Awake only registers the binding; the
 * request makes the banner and hooks its events to the Handle methods. The loaded handler also
 * shows the banner, while the others just log.
 */
#include "game/ads/InlineBanner.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBindings.h"
#include "game/settings/SettingsMenu.h"

namespace game {

void InlineBanner::Awake() {
  engine::Scene* sc = scene();
  if (engine::UiBindings* b = sc ? engine::UiBindings::Of(*sc) : nullptr)
    b->Register("RequestInlineBanner", [this] { RequestInlineBanner(); });
}

// Destroy comes before the reset because LocalAdvertisingProvider keeps a raw pointer to the shown
// banner until Destroy clears it, and because a destroyed LocalBanner drops events still queued
// for handlers that capture this component.
void InlineBanner::OnDestroy() {
  if (banner) banner->Destroy();
  banner.reset();
}

void InlineBanner::RequestInlineBanner() {
  if (!client || SettingsMenu::AdsOff()) return;
  const AdSize size{320, 50};
  if (banner) banner->Destroy();
  banner = client->CreateBanner(std::string(kBannerUnit), size, AdPosition::Bottom);
  if (!banner) return;
  banner->LoadAd();
  banner->OnAdLoaded = [this] { HandleAdLoaded(); };
  banner->OnAdFailedToLoad = [this](const std::string& m) { HandleAdFailedToLoad(m); };
  banner->OnLeftApplication = [this] { HandleLeftApplication(); };
  banner->OnReturnedToApplication = [this] { HandleReturnedToApplication(); };
  banner->OnAdClicked = [this] { HandleAdClicked(); };
  banner->OnImpression = [this](const std::string* d) { HandleImpression(d); };
}

int InlineBanner::GetScreenWidthDp() const {
  const engine::Scene* sc = scene();
  const engine::Canvas* canvas = sc ? sc->FindComponent<engine::Canvas>(true) : nullptr;
  if (!canvas || !client) return 0;
  const engine::Rect safe = canvas->safeAreaRect();
  // Canvas units times the scale factor give pixels: a safe area 400 units wide at scale 2.5
  // passes 1000, with any fraction cut off.
  return client->PixelsToDp(static_cast<int>(safe.width() * canvas->scaleFactor()));
}

void InlineBanner::HandleAdLoaded() {
  engine::Log::Write("AdLoaded event received");
  if (banner) banner->Show();
}

void InlineBanner::HandleAdFailedToLoad(const std::string& message) {
  engine::Log::Write("AdFailedToLoad event received with message: " + message);
}

void InlineBanner::HandleLeftApplication() { engine::Log::Write("LeftApplication event received"); }
void InlineBanner::HandleReturnedToApplication() { engine::Log::Write("ReturnedToApplication event received"); }
void InlineBanner::HandleAdClicked() { engine::Log::Write("AdClicked event received"); }

void InlineBanner::HandleImpression(const std::string* rawData) {
  engine::Log::Write("HandleImpression event received with data: " + (rawData ? *rawData : std::string("null")));
}

}  // namespace game
