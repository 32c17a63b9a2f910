// The main menu's sound switch and page links on the real match scene: the stored sound
// setting restored at start-up, the two icons and the global audio pause following every
// operation, the store following too, and no button left on the menu that does nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/GUIManager.h"
#include "game/flow/MenuServices.h"
#include "game/scene/MatchScene.h"
#include "game/view/InterfaceIds.h"
#include "game/view/LinkTable.h"
#include "game/view/MoreGame.h"

namespace game {
namespace {

using namespace game::ids;

// Every test of this folder keeps the settings store in memory: building the scene
// restores (and so writes) the sound setting, which must never reach the developer's own
// settings file.
class InMemorySettings : public ::testing::Environment {
 public:
  void SetUp() override { engine::SettingsStore::UseFolderForInstance(""); }
};
const ::testing::Environment* const kInMemorySettings =
    ::testing::AddGlobalTestEnvironment(new InMemorySettings);

constexpr float kFrame = 1.f / 60.f;

class MenuServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::SettingsStore::Instance().DeleteAll();
    engine::AudioListener::SetPause(false);
  }
  void TearDown() override {
    engine::AudioListener::SetPause(false);
    engine::Device::SetUrlHandlerForTesting(nullptr);
    engine::Device::ClearQuitRequest();
  }
  void Build() {
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    ASSERT_NE(built_.guiManager, nullptr);
    services = scene_->FindComponent<MenuServices>(true);
    ASSERT_NE(services, nullptr);
    ASSERT_NE(services->mute_on, nullptr);
    ASSERT_NE(services->mute_off, nullptr);
  }
  std::string Stored() const { return engine::SettingsStore::Instance().GetString(MenuServices::kSoundKey); }
  // The sound state a player sees and hears, and what the store holds.
  void ExpectSound(bool on) const {
    EXPECT_EQ(services->mute_on->activeSelf(), on);
    EXPECT_EQ(services->mute_off->activeSelf(), !on);
    EXPECT_EQ(engine::AudioListener::IsPaused(), !on);
    EXPECT_EQ(Stored(), on ? "on" : "off");
  }
  engine::Button* MenuButton(const char* name) const {
    engine::GameObject* o = built_.guiManager->panelAnimators[kPanelMainMenu]->gameObject->Find(name);
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }

  std::unique_ptr<engine::Scene> scene_;
  MatchSceneBuild built_;
  MenuServices* services = nullptr;
};

TEST_F(MenuServicesTest, StartUpRestoresTheStoredSoundAndWritesItBack) {
  struct Case {
    const char* stored;  // nullptr: never stored
    bool on;
  };
  for (const Case c : {Case{nullptr, true}, Case{"off", false}, Case{"OFF", true}, Case{"on", true},
                       Case{"mute", true}, Case{"", true}}) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    engine::SettingsStore::Instance().DeleteAll();
    if (c.stored) engine::SettingsStore::Instance().SetString(MenuServices::kSoundKey, c.stored);
    engine::AudioListener::SetPause(!c.on);  // whatever the last run left behind
    Build();
    ExpectSound(c.on);
  }
}

TEST_F(MenuServicesTest, TheSoundButtonTogglesItsIconThePauseAndTheStore) {
  Build();
  ExpectSound(true);
  // The player sees one sound button; pressing it switches to the other icon.
  MenuButton("mute_on")->Click();
  ExpectSound(false);
  MenuButton("mute_off")->Click();
  ExpectSound(true);
  // The toggle goes by the icon shown, the pair of direct operations are idempotent.
  engine::UiBindings* b = engine::UiBindings::Of(*scene_);
  for (bool expected : {false, true}) {
    EXPECT_TRUE(b->Invoke("SoundOffOn"));
    ExpectSound(expected);
  }
  services->SoundOff();
  services->SoundOff();
  ExpectSound(false);
  // A reload restores what was stored, whatever the icons showed.
  services->mute_on->SetActive(true);
  scene_->RequestReload();
  scene_->Tick(kFrame);
  services = scene_->FindComponent<MenuServices>(true);
  ASSERT_NE(services, nullptr);
  ExpectSound(false);
}

TEST_F(MenuServicesTest, LinkButtonsOpenTheirPagesFromTheLinkFileAndHideWithoutOne) {
  std::vector<std::string> opened;
  engine::Device::SetUrlHandlerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Build();
  const LinkTable links = LinkTable::Load(LinkTable::Path());
  ASSERT_TRUE(links.errors.empty());
  MoreGame* more = scene_->FindComponent<MoreGame>(true);
  ASSERT_NE(more, nullptr);
  // The shipped pages are real addresses: every link button is offered and opens its page.
  for (const char* name : {"PrivacyButton", "RateButton"}) ASSERT_TRUE(MenuButton(name)->gameObject->activeSelf()) << name;
  MenuButton("PrivacyButton")->Click();
  MenuButton("RateButton")->Click();
  EXPECT_TRUE(more->More());
  EXPECT_EQ(opened, (std::vector<std::string>{links.Address("privacy"), links.Address("rate"), links.Address("more")}));

  // A build without a page (the scheme alone, or a file that names none) does not offer
  // the button, and the operation opens nothing.
  opened.clear();
  more->PrivacyAddress = "https://";
  more->RateAddress = "";
  more->Start();
  EXPECT_FALSE(MenuButton("PrivacyButton")->gameObject->activeSelf());
  EXPECT_FALSE(MenuButton("RateButton")->gameObject->activeSelf());
  {
    engine::Log::Capture log;
    EXPECT_FALSE(more->Privacy());
    EXPECT_FALSE(more->Rate());
  }
  EXPECT_TRUE(opened.empty());
}

// The main menu, the settings menu and the pause panel each carry the pair; every pair
// follows every switch, whichever screen's icon was pressed.
TEST_F(MenuServicesTest, EveryScreensIconsFollowTheSwitch) {
  Build();
  ASSERT_EQ(services->otherMuteOn.size(), 2u);
  ASSERT_EQ(services->otherMuteOff.size(), 2u);
  auto expectAll = [&](bool soundOn) {
    std::vector<engine::GameObject*> on = services->otherMuteOn, off = services->otherMuteOff;
    on.push_back(services->mute_on);
    off.push_back(services->mute_off);
    for (engine::GameObject* o : on) EXPECT_EQ(o->activeSelf(), soundOn) << o->parent()->name;
    for (engine::GameObject* o : off) EXPECT_EQ(o->activeSelf(), !soundOn) << o->parent()->name;
  };
  expectAll(true);
  built_.guiManager->EnablePanel(29);
  built_.guiManager->EnablePanel(40);
  services->otherMuteOn.front()->GetComponent<engine::Button>()->Click();  // the pause panel's
  expectAll(false);
  EXPECT_TRUE(engine::AudioListener::IsPaused());
  services->otherMuteOff.back()->GetComponent<engine::Button>()->Click();  // the settings menu's
  expectAll(true);
  EXPECT_EQ(engine::SettingsStore::Instance().GetString("SoundOnOff"), "on");
}

TEST_F(MenuServicesTest, TheMatchTypeLinesAndTheTournamentLogoHideAndShowByName) {
  Build();
  engine::UiBindings* b = engine::UiBindings::Of(*scene_);
  struct Case {
    const char* hide;
    const char* show;
    engine::GameObject* target;
  };
  const Case cases[] = {{"DisableVS", "EnableVS", services->VS},
                        {"DisableVS3", "EnableVS3", services->VS3},
                        {"DisableTeamLogo", "EnableTeamLogo", services->TeamLogoTournament}};
  for (const Case& c : cases) {
    ASSERT_NE(c.target, nullptr) << c.hide;
    ASSERT_TRUE(b->Invoke(c.hide));
    EXPECT_FALSE(c.target->activeSelf()) << c.hide;
    ASSERT_TRUE(b->Invoke(c.show));
    EXPECT_TRUE(c.target->activeSelf()) << c.show;
  }
}

TEST_F(MenuServicesTest, EveryButtonTheMainMenuShowsDoesSomething) {
  engine::Device::SetUrlHandlerForTesting([](const std::string&) { return true; });
  Build();
  built_.guiManager->EnablePanel(kPanelMainMenu);
  std::vector<engine::Button*> buttons;
  built_.guiManager->panelAnimators[kPanelMainMenu]->gameObject->GetComponentsInChildren(buttons, false);
  ASSERT_GE(buttons.size(), 3u);
  for (engine::Button* button : buttons) {
    SCOPED_TRACE(button->gameObject->name);
    engine::Log::Capture log;
    ASSERT_FALSE(button->onClick.empty()) << "a shown button with nothing to do";
    // Clicked where it stands: each of its operations must be one the game provides.
    built_.guiManager->EnablePanel(kPanelMainMenu);
    button->Click();
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("no operation"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace game
