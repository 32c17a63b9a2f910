/*
 * Requests one bottom banner at start and shows it when it has loaded; Release destroys it, and
 * runs before each new banner is made and at the component's end.
 */
#include "game/ads/StartupBanner.h"

#include <string>

#include "game/settings/SettingsMenu.h"

namespace game {

void StartupBanner::Start() { Request(); }

void StartupBanner::OnDestroy() { Release(); }

void StartupBanner::Release() {
  if (banner) banner->Destroy();
  banner.reset();
}

void StartupBanner::Request() {
  if (!client || SettingsMenu::AdsOff()) return;
  client->SetAgeRestrictedUser(true);
  Release();
  banner = client->CreateBanner(std::string(kBannerUnit), AdSize{320, 50}, AdPosition::Bottom);
  if (!banner) return;
  // The raw pointer stays valid because the banner owns the handler; a shared one would keep the
  // banner alive through itself.
  BannerView* view = banner.get();
  banner->OnAdLoaded = [view] { view->Show(); };
  banner->OnAdFailedToLoad = [](const std::string&) {};
  banner->OnReturnedToApplication = [] {};
  banner->OnLeftApplication = [] {};
  banner->OnAdClicked = [] {};
  banner->OnImpression = [](const std::string*) {};
  banner->LoadAd();
}

}  // namespace game
