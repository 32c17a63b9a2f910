/*
 * Keeps one interstitial loaded ahead of need: Start makes the loader and requests, the loaded
 * event fills ready_, Show presents it, and its dismissal drops it and requests the next. Show
 * never loads, so a call while ready_ is empty only counts.
 */
#include "game/ads/InterstitialHolder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/settings/SettingsMenu.h"

namespace game {

void InterstitialHolder::Start() {
  if (!client) return;
  loader_ = client->CreateInterstitialLoader();
  if (!loader_) return;
  // The loader outlives no holder: its handlers die with this component's loader.
  loader_->OnLoaded = [this](std::shared_ptr<InterstitialAd> ad) { ready_ = std::move(ad); };
  loader_->OnFailedToLoad = [](const std::string&) {};  // no retry: nothing is ready
  Request();
}

void InterstitialHolder::Request() {
  if (!client || !loader_ || SettingsMenu::AdsOff()) return;
  client->SetAgeRestrictedUser(true);
  if (ready_) {
    ready_->Destroy();
    ready_.reset();
  }
  loader_->Load(std::string(kInterstitialUnit));
}

void InterstitialHolder::Show() {
  // Counted before the checks, so the figure includes calls that show nothing.
  if (client) ++client->showRequests;
  if (!ready_ || SettingsMenu::AdsOff()) return;
  std::shared_ptr<InterstitialAd> ad = ready_;
  ad->OnClicked = [] {};
  ad->OnShown = [] {};
  ad->OnImpression = [] {};
  ad->OnFailedToShow = [](const std::string&) {};  // stays held: the next show tries it again
  // The raw pointer serves only for comparison; a shared one would make the ad own itself through
  // its own handler. If ready_ holds another ad or none by then, the dismissal is ignored.
  ad->OnDismissed = [this, raw = ad.get()] {
    if (ready_.get() != raw) return;
    ready_->Destroy();
    ready_.reset();
    Request();
  };
  ad->Show();
}

void InterstitialHolder::Release() {
  if (ready_) ready_->Destroy();
  ready_.reset();
}

void ShowInterstitialAdvert(engine::Scene& scene) {
  engine::GameObject* holder = scene.Find(InterstitialHolder::kInterstitialHolderName);
  if (!holder) return;
  if (InterstitialHolder* h = holder->GetComponent<InterstitialHolder>()) h->Show();
}

}  // namespace game
