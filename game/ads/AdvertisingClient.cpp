/*
 * Passes a scene's request for an interstitial to the holder found by name; without a holder or
 * its client, nothing happens.
 */
#include "game/ads/AdvertisingClient.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void InterstitialHolder::Start() {
  if (client) client->LoadInterstitial();
}

void InterstitialHolder::Show() {
  if (!client) return;
  client->ShowInterstitial();
  // Requests the next one at once, for a later Show.
  client->LoadInterstitial();
}

void ShowInterstitialAdvert(engine::Scene& scene) {
  engine::GameObject* holder = scene.Find(InterstitialHolder::kInterstitialHolderName);
  if (!holder) return;
  if (InterstitialHolder* h = holder->GetComponent<InterstitialHolder>()) h->Show();
}

}  // namespace game
