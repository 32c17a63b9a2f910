// Adverts through a scripted service: loads that succeed, fail or arrive late, the
// holder's one ready interstitial, the banner's log lines, and the adverts switch. The
// game's own flow (pause, end of half) never waits for any of it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UiBindings.h"
#include "game/ads/Adverts.h"
#include "game/ads/InlineBanner.h"
#include "game/ads/InterstitialHolder.h"
#include "game/ads/LocalAdvertisingProvider.h"
#include "game/ads/StartupBanner.h"
#include "game/flow/GUIManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/settings/SettingsMenu.h"

namespace game {
namespace {

// GoogleTest runs an Environment's SetUp once, before the first test of the program, so the
// settings store is redirected before a fixture or test here touches it.
class InMemorySettings : public ::testing::Environment {
 public:
  void SetUp() override { engine::SettingsStore::UseFolderForInstance(""); }
};
// Registration happens while this constant is initialised, ahead of main running the tests.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const ::testing::Environment* const kInMemorySettings = ::testing::AddGlobalTestEnvironment(new InMemorySettings);

// Every request waits in `pending` until the test releases it with the outcome it wants.
class ScriptedService final : public AdvertisingClient {
 public:
  // Show() only counts and raises no event; the test calls OnFailedToShow or OnDismissed itself to
  // play out what happens next. A count, unlike a flag, lets a second try of the same advert be
  // seen.
  struct Interstitial final : InterstitialAd {
    int shows = 0;
    bool destroyed = false;
    void Show() override { ++shows; }
    void Destroy() override { destroyed = true; }
  };
  // LoadAd() queues a raw pointer to the banner, so an entry is usable only while whoever asked
  // for the banner still holds the shared pointer from CreateBanner().
  struct Banner final : BannerView {
    bool shown = false, destroyed = false;
    ScriptedService* service = nullptr;
    void LoadAd() override { service->bannerLoads.push_back(this); }
    void Show() override { shown = true; }
    void Destroy() override { destroyed = true; }
  };
  struct Loader final : InterstitialLoader {
    // A plain back pointer: the service must outlive its loaders, and neither keeps the other
    // alive.
    ScriptedService* service = nullptr;
    void Load(const std::string& unit) override {
      service->units.push_back(unit);
      service->interstitialLoads.push_back(this);
    }
  };
  // The checks on size and position sit here so that they cover every banner asked for, in
  // whichever test. The unit is recorded at creation, before any load, so bannerUnits also counts
  // the banners requested.
  std::shared_ptr<BannerView> CreateBanner(const std::string& unit, AdSize size, AdPosition position) override {
    auto b = std::make_shared<Banner>();
    b->service = this;
    EXPECT_EQ(size.widthDp, 320);
    EXPECT_EQ(size.maxHeightDp, 50);
    EXPECT_EQ(static_cast<int>(position), 7) << "bottom centre";
    bannerUnits.push_back(unit);
    return b;
  }
  std::shared_ptr<InterstitialLoader> CreateInterstitialLoader() override {
    auto l = std::make_shared<Loader>();
    l->service = this;
    // Counted so a test can tell one loader used again from a new loader for each advert.
    ++loaders;
    return l;
  }
  void SetAgeRestrictedUser(bool r) override { ageRestricted = r; }
  // One pixel is one dp here, which keeps screen density out of these tests.
  int PixelsToDp(int px) const override { return px; }

  // Completes the oldest interstitial load.
  std::shared_ptr<Interstitial> Deliver() {
    // Needs a waiting load, as front() on an empty deque is undefined. The entry is removed before
    // OnLoaded runs, so a load requested from inside that callback stays in the queue for the test
    // to see. The returned advert is the one the game now holds, ready for its events to be raised
    // by hand.
    Loader* l = interstitialLoads.front();
    interstitialLoads.pop_front();
    auto ad = std::make_shared<Interstitial>();
    l->OnLoaded(ad);
    return ad;
  }
  // The counterpart of Deliver(), with the same need for a waiting load and the same order: take
  // the entry off first, then report.
  void Fail() {
    Loader* l = interstitialLoads.front();
    interstitialLoads.pop_front();
    l->OnFailedToLoad("no fill");
  }

  std::deque<Loader*> interstitialLoads;
  std::deque<Banner*> bannerLoads;
  std::vector<std::string> units, bannerUnits;
  int loaders = 0;
  bool ageRestricted = false;
};

class AdvertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    // The store is shared by the whole program, so an adverts-off value written by one test would
    // silence the next.
    engine::SettingsStore::Instance().DeleteAll();
    service = std::make_shared<ScriptedService>();
    // The service exists before the scene because the builder hands it to CreateAdverts. The
    // UiBindings added here are the ones the switch test finds and invokes "ApplyAdsSetting" on.
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) {
      s.CreateObject("Canvas")->AddComponent<engine::UiBindings>();
      ads = CreateAdverts(s, service);
    });
    scene_->Build();
  }
  // Declared before scene_, so it is destroyed after it: the plain service pointers inside banners
  // and loaders stay valid while the scene is taken down.
  std::shared_ptr<ScriptedService> service;
  std::unique_ptr<engine::Scene> scene_;
  AdvertComponents ads;
};

TEST_F(AdvertsTest, OneInterstitialIsLoadedAheadShownOnceAndReplacedAfterDismissal) {
  // Building the scene is enough to start the first load; no show has been asked for yet.
  ASSERT_EQ(service->loaders, 1);
  ASSERT_EQ(service->interstitialLoads.size(), 1u);
  EXPECT_TRUE(service->ageRestricted);
  // Pause before anything loaded: the call returns at once and shows nothing.
  ShowInterstitialAdvert(*scene_);
  EXPECT_FALSE(ads.holder->HasReady());
  auto first = service->Deliver();  // arrives late, after that pause
  ShowInterstitialAdvert(*scene_);  // end of the first half
  EXPECT_EQ(first->shows, 1);
  EXPECT_TRUE(service->interstitialLoads.empty()) << "no second load while one is held";
  // A failed show neither destroys the advert nor requests another, so the holder keeps it for the
  // next call. Only a dismissal uses it up.
  first->OnFailedToShow("busy");
  ShowInterstitialAdvert(*scene_);
  EXPECT_EQ(first->shows, 2) << "after a failed show the same interstitial is tried again";
  first->OnDismissed();
  EXPECT_TRUE(first->destroyed);
  ASSERT_EQ(service->interstitialLoads.size(), 1u) << "the next one is requested at once";
  auto second = service->Deliver();
  ShowInterstitialAdvert(*scene_);  // end of the match
  EXPECT_EQ(second->shows, 1);
  // Every call is counted, including the first one that had nothing to show: four requests, but
  // three shows (two of the first advert, one of the second).
  EXPECT_EQ(service->showRequests, 4);
}

TEST_F(AdvertsTest, AFailedFirstLoadMeansNoInterstitialForTheRestOfTheScene) {
  service->Fail();
  // Asking again must not start a new load either; the queue is still empty after three calls.
  for (int i = 0; i < 3; ++i) ShowInterstitialAdvert(*scene_);
  EXPECT_FALSE(ads.holder->HasReady());
  EXPECT_TRUE(service->interstitialLoads.empty()) << "no retry";
}

TEST_F(AdvertsTest, BannerEventsWriteTheirLogLinesAndAFailedBannerLeavesTheScreenFree) {
  ASSERT_EQ(service->bannerLoads.size(), 1u) << "the start-up banner asks at once";
  auto* startup = service->bannerLoads.front();
  // Taken off the queue so that the next entry, checked below, can only be the inline banner's.
  service->bannerLoads.pop_front();
  {
    // Captured in a scope of its own, so the silence of this banner is judged apart from the lines
    // of the next.
    engine::Log::Capture log;
    startup->OnAdFailedToLoad("offline");
    EXPECT_TRUE(log.Lines().empty()) << "the start-up banner ignores its failure silently";
  }
  EXPECT_FALSE(startup->shown);

  // Unlike the start-up banner, this one loads only when it is asked to.
  ads.inlineBanner->RequestInlineBanner();
  ASSERT_EQ(service->bannerLoads.size(), 1u);
  auto* inl = service->bannerLoads.front();
  engine::Log::Capture log;
  // The events are raised by hand, and not in an order a real service would use: each of the seven
  // calls must give exactly one line. A failure does not rule out a later success, since
  // OnAdLoaded still shows the banner.
  inl->OnAdFailedToLoad("no fill");
  inl->OnAdLoaded();
  inl->OnAdClicked();
  inl->OnLeftApplication();
  inl->OnReturnedToApplication();
  const std::string data = "{\"value\":1}";
  // The impression data comes as a pointer and may be null; the handler then writes the word
  // "null" in its place.
  inl->OnImpression(&data);
  inl->OnImpression(nullptr);
  EXPECT_TRUE(inl->shown);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"AdFailedToLoad event received with message: no fill",
                                                   "AdLoaded event received", "AdClicked event received",
                                                   "LeftApplication event received",
                                                   "ReturnedToApplication event received",
                                                   "HandleImpression event received with data: {\"value\":1}",
                                                   "HandleImpression event received with data: null"}));
  EXPECT_EQ(service->bannerUnits.size(), 2u);
  EXPECT_NE(service->bannerUnits[0], service->bannerUnits[1]) << "the two banners use their own units";
}

TEST_F(AdvertsTest, TheAdvertsSwitchStopsRequestsAndShowsAndBringsThemBack) {
  // A ready advert is in hand before the switch is used, so turning adverts off has something to
  // destroy.
  auto ad = service->Deliver();
  engine::UiBindings* b = engine::UiBindings::Of(*scene_);
  ASSERT_NE(b, nullptr);
  // The binding takes no argument, so the new value has to be stored before it is invoked.
  engine::SettingsStore::Instance().SetInt(SettingsMenu::kAdsOffKey, 1);
  b->Invoke("ApplyAdsSetting");
  EXPECT_TRUE(ad->destroyed);
  ShowInterstitialAdvert(*scene_);
  ads.inlineBanner->RequestInlineBanner();
  // Destroying the held advert here does not request a replacement, as a dismissal would.
  EXPECT_TRUE(service->interstitialLoads.empty());
  // The one unit is the start-up banner's, recorded when the scene was built; the inline request
  // above added none.
  EXPECT_EQ(service->bannerUnits.size(), 1u) << "no banner asked for while adverts are off";
  engine::SettingsStore::Instance().SetInt(SettingsMenu::kAdsOffKey, 0);
  b->Invoke("ApplyAdsSetting");
  // Back on, the holder asks for an interstitial without waiting for a show, and one more banner
  // is created, taking the total from 1 to 2.
  EXPECT_EQ(service->interstitialLoads.size(), 1u);
  EXPECT_EQ(service->bannerUnits.size(), 2u);
}

// The build's own provider: without its promotion panels every load fails quietly.
TEST(LocalAdverts, WithoutPromotionPanelsLoadsFailAndNothingShows) {
  auto local = std::make_shared<LocalAdvertisingProvider>();
  auto loader = local->CreateInterstitialLoader();
  bool failed = false;
  loader->OnLoaded = [](std::shared_ptr<InterstitialAd>) { ADD_FAILURE() << "nothing to load"; };
  loader->OnFailedToLoad = [&](const std::string&) { failed = true; };
  // Load() only queues the request. The outcome is reported from Pump(), so a caller is never
  // called back from inside its own Load().
  loader->Load("unit");
  EXPECT_FALSE(failed) << "events wait for the next frame";
  local->Pump(0.016f);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(local->bannerShown());
}

// A load still waiting in the provider's queue keeps neither the provider nor the loader
// alive once their owners let go (the simulator ends a match with one pending).
TEST(LocalAdverts, AnUndeliveredLoadKeepsNothingAlive) {
  // Weak pointers watch both objects without keeping them alive. If the queue held the loader
  // strongly and the loader held the provider the same way, the two would form a cycle and neither
  // would expire. Pump() is not called, so the load is still waiting when the block ends.
  std::weak_ptr<LocalAdvertisingProvider> provider;
  std::weak_ptr<InterstitialLoader> loader;
  {
    auto local = std::make_shared<LocalAdvertisingProvider>();
    auto l = local->CreateInterstitialLoader();
    l->Load("unit");
    provider = local;
    loader = l;
  }
  EXPECT_TRUE(provider.expired());
  EXPECT_TRUE(loader.expired());
}

// The build's own provider on the shipped interface: the banner over the menus only, at
// 320x50 dp, the card's close button after its delay in real time (also while the game
// is paused), and a fresh card loaded after it is closed.
TEST(LocalAdverts, TheBannerAndTheCardOnTheShippedInterface) {
  engine::Time::Reset();
  engine::SettingsStore::Instance().DeleteAll();
  // These are declared ahead of the scene because its builder captures them by reference; they are
  // also destroyed after it.
  AdvertComponents ads;
  std::shared_ptr<LocalAdvertisingProvider> local;
  GUIManager* gui = nullptr;
  engine::Scene scene([&](engine::Scene& s) {
    InterfaceBuild ui = BuildInterface(s);
    gui = ui.guiManager;
    // The provider has to be made before CreateAdverts, which takes it as its service.
    local = CreateLocalAdverts(s);
    ads = CreateAdverts(s, local);
  });
  scene.Build();
  ASSERT_NE(gui, nullptr);
  engine::Canvas* canvas = scene.FindComponent<engine::Canvas>(true);
  // The expected pixels below come from this size: the centre is 800 / 2 = 400, and y grows
  // downwards, so the bottom edge is 480.
  canvas->SetScreenSize(800, 480);
  gui->EnablePanel(2);
  scene.Tick(1.f / 60.f);  // the start-up banner and the interstitial load
  scene.Tick(1.f / 60.f);
  EXPECT_TRUE(local->bannerShown());
  // bannerShown() tells that the banner has been put up; bannerOnScreen() also depends on the
  // panels open at the moment. Each panel change below is followed by a tick before it is read
  // again.
  EXPECT_TRUE(local->bannerOnScreen()) << "over the main menu";
  engine::GameObject* banner = scene.FindIncludingInactive("Canvas")->FindDeep("AdBanner");
  const engine::Rect px = banner->GetComponent<engine::RectTransform>()->PixelRect();
  EXPECT_NEAR(canvas->PixelsToDp(px.width()), 320.f, 1.f);
  EXPECT_NEAR(canvas->PixelsToDp(px.height()), 50.f, 1.f);
  EXPECT_NEAR(px.center().x, 400.f, 1.f) << "bottom centre";
  EXPECT_NEAR(px.max.y, 480.f, 1.f);
  gui->DisableActivePanels();
  gui->EnablePanel(17);  // the match controls
  scene.Tick(1.f / 60.f);
  EXPECT_FALSE(local->bannerOnScreen()) << "never over play";
  gui->EnablePanel(6);
  gui->EnablePanel(10);  // a team picker over the team choice
  scene.Tick(1.f / 60.f);
  EXPECT_FALSE(local->bannerOnScreen()) << "never over a pop-up's buttons";
  gui->DisablePanel(10);
  scene.Tick(1.f / 60.f);
  EXPECT_TRUE(local->bannerOnScreen()) << "back over the team choice";
  gui->DisableActivePanels();
  gui->EnablePanel(17);

  // The load made at start-up was answered during the ticks above; without a ready card the next
  // call would show nothing.
  ASSERT_TRUE(ads.holder->HasReady());
  engine::Time::timeScale = 0.f;  // paused
  ShowInterstitialAdvert(scene);
  EXPECT_TRUE(local->cardShown());
  engine::GameObject* close = scene.FindIncludingInactive("Canvas")->FindDeep("AdCloseButton");
  EXPECT_FALSE(close->activeSelf()) << "the close button waits a moment";
  // At most 150 frames, 2.5 s of real time, and the loop stops as soon as the button appears. With
  // timeScale at 0, a delay counted in scaled time would never run out.
  for (int i = 0; i < 150 && !close->activeSelf(); ++i) scene.Tick(1.f / 60.f);
  EXPECT_TRUE(close->activeSelf()) << "and comes in real time while the game is paused";
  engine::UiBindings::Of(scene)->Invoke("AdCardClose");
  EXPECT_FALSE(local->cardShown());
  // Closing uses the card up at once, but its replacement is delivered on a later frame, so for
  // the moment nothing is ready.
  EXPECT_FALSE(ads.holder->HasReady());
  scene.Tick(1.f / 60.f);
  EXPECT_TRUE(ads.holder->HasReady()) << "the next card is loaded after the last one closed";

  // Left up when play runs again (the pause was left with a key), the card gives way.
  ShowInterstitialAdvert(scene);
  ASSERT_TRUE(local->cardShown());
  // Any running clock must clear the card, not only full speed, so a scale other than 1 is used.
  // One tick is enough.
  engine::Time::timeScale = 0.65f;
  scene.Tick(1.f / 60.f);
  EXPECT_FALSE(local->cardShown());
  // timeScale is static and would otherwise stay at 0.65 for a later test that does not reset it.
  engine::Time::timeScale = 1.f;
}

}  // namespace
}  // namespace game
