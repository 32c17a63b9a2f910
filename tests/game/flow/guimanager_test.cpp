// The panel manager's show/hide rule with its deferred switch-off, and the shipped
// interface: every id the game addresses exists, sits where a player expects it, and
// its buttons call operations the game provides.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/GUIManager.h"
#include "game/match/MatchFixture.h"

using namespace engine;
using game::GUIManager;

namespace {

// Unscaled length of one simulated frame in seconds. Scene::Tick takes this real step, and
// Time::timeScale decides how much game time it is worth.
constexpr float kFrame = 1.f / 60.f;
// At this scale one frame moves game time by 0.65 / 60, about 0.0108 s, so a delay of two scaled
// seconds takes about 185 frames, or a little over three real seconds.
constexpr float kGameSpeed = 0.65f;

// A manager with `count` plain panels, all hidden, as the scene builder would wire it.
struct PanelScene {
  // Owns the manager and the panels that the helpers below reach through raw pointers. The builder
  // captures this, so a PanelScene has to stay where it was constructed.
  Scene scene;
  GUIManager* gm = nullptr;
  explicit PanelScene(int count) {
    // Time is global state, so it is reset before building; otherwise the clock or a zero time
    // scale from an earlier test would carry over.
    Time::Reset();
    scene.SetBuilder([this, count](Scene& s) {
      gm = s.CreateObject("GUIManager")->AddComponent<GUIManager>();
      for (int i = 0; i < count; ++i) {
        GameObject* p = s.CreateObject("Panel" + std::to_string(i));
        auto* pa = p->AddComponent<PanelAnimator>();
        // Snapping to hidden before switching the object off gives each panel a settled starting
        // state, with no fade left to play when it is first enabled.
        pa->SnapTo(false);
        p->SetActive(false);
        // The push order makes the panel id equal to the index i, which Obj and Anim rely on when
        // they index this table.
        gm->panelAnimators.push_back(pa);
      }
    });
    scene.Build();
    Time::timeScale = kGameSpeed;
  }
  // Neither this nor Anim checks the id or the pointer. Once a panel is destroyed its table entry
  // reads null, so after that a test has to look at panelAnimators directly.
  GameObject& Obj(int id) { return *gm->panelAnimators[static_cast<size_t>(id)]->gameObject; }
  PanelAnimator& Anim(int id) { return *gm->panelAnimators[static_cast<size_t>(id)]; }
  // Advance by scaled game seconds at the game's normal speed.
  void Play(float scaledSeconds) {
    // Rounds to the nearest whole frame: Play(1.9f) at scale 0.65 gives 175.4 and so 175 frames,
    // about 1.896 scaled seconds. The time scale is a divisor here, so it must be above zero; the
    // pause test ticks by hand for that reason.
    int frames = static_cast<int>(scaledSeconds / (kFrame * Time::timeScale) + 0.5f);
    for (int i = 0; i < frames; ++i) scene.Tick(kFrame);
  }
};

}  // namespace

TEST(GUIManagerPanels, HiddenPanelSwitchesOffTwoScaledSecondsLater) {
  PanelScene s(4);
  EXPECT_EQ(GUIManager::instance, s.gm);
  s.gm->EnablePanel(2);
  EXPECT_TRUE(s.Obj(2).activeSelf());
  EXPECT_EQ(s.Anim(2).lastTrigger(), "show");
  s.gm->DisablePanel(2);
  // The panel leaves the active list in the same call that hides it, while its object stays on
  // until the delay has run out. Being listed and being switched on are separate states.
  EXPECT_TRUE(s.gm->activePanels.empty());
  EXPECT_EQ(s.Anim(2).lastTrigger(), "hide");
  s.Play(1.9f);
  EXPECT_TRUE(s.Obj(2).activeSelf()) << "the hide animation is still playing";
  // Adds 14 frames to the 175 already played: 189 frames are about 2.05 scaled seconds, just past
  // the two second limit. The two checks thus bracket the delay between 1.9 and 2.05.
  s.Play(0.15f);
  EXPECT_FALSE(s.Obj(2).activeSelf());
  EXPECT_FLOAT_EQ(s.Anim(2).alpha(), 0.f);
}

TEST(GUIManagerPanels, HidingAtOnceSkipsTheFadeButKeepsTheSwitchOffRule) {
  PanelScene s(4);
  s.gm->EnablePanel(1);
  // Lets the fade-in finish, so that the alpha of 0 checked after the hide is a real drop from 1
  // and not a fade that never began.
  s.Play(0.5f);
  ASSERT_FLOAT_EQ(s.Anim(1).alpha(), 1.f);
  s.gm->DisablePanelAtOnce(1);
  EXPECT_FALSE(s.gm->IsPanelActive(1));
  EXPECT_EQ(s.Anim(1).lastTrigger(), "hide");
  EXPECT_FLOAT_EQ(s.Anim(1).alpha(), 0.f) << "out of sight at once";
  EXPECT_TRUE(s.Obj(1).activeSelf());
  s.Play(2.05f);
  EXPECT_FALSE(s.Obj(1).activeSelf()) << "switched off on the usual delay";
  // Shown again meanwhile, it fades in and stays; a panel not shown is left alone.
  s.gm->EnablePanel(1);
  // Hide and show follow each other with no frame between, so the switch-off from this hide is
  // still pending when the panel comes back. The 2.5 seconds played next run past its due time.
  s.gm->DisablePanelAtOnce(1);
  s.gm->EnablePanel(1);
  s.Play(2.5f);
  EXPECT_TRUE(s.Obj(1).activeSelf());
  EXPECT_FLOAT_EQ(s.Anim(1).alpha(), 1.f);
  // Panel 3 was never enabled, so the call must return before it reaches the animator; a hide
  // count of 0 proves that no trigger was sent.
  s.gm->DisablePanelAtOnce(3);
  EXPECT_EQ(s.Anim(3).hideCount(), 0);
}

TEST(GUIManagerPanels, ShowingAgainDuringTheHideKeepsThePanelAndDoesNotReplayShow) {
  PanelScene s(13);
  s.gm->EnablePanel(12);
  // A second enable while the panel is shown must neither add the id to the list again nor fire
  // the show trigger, hence one show and a list holding a single 12.
  s.gm->EnablePanel(12);
  EXPECT_EQ(s.Anim(12).showCount(), 1);
  EXPECT_EQ(s.gm->activePanels, std::vector<int>{12});
  s.gm->DisablePanel(12);
  s.Play(1.f);
  // About one second into the hide the panel is no longer listed as active, so this counts as a
  // fresh show and the trigger count rises to 2, although the object was never switched off.
  s.gm->EnablePanel(12);
  EXPECT_EQ(s.Anim(12).showCount(), 2);
  s.Play(3.f);
  EXPECT_TRUE(s.Obj(12).activeSelf()) << "the pending switch-off must see the panel shown again";
  // Hide, show, hide: the first switch-off finds it hidden again and switches it off on time.
  s.gm->DisablePanel(12);
  s.Play(0.5f);
  s.gm->EnablePanel(12);
  s.gm->DisablePanel(12);
  // Tells the two pending switch-offs apart. Since the first hide 46 + 148 = 194 frames have
  // passed, about 2.1 scaled seconds, but since the second only 148, about 1.6. The object can be
  // off by now only if the first timer did it.
  s.Play(1.6f);
  EXPECT_FALSE(s.Obj(12).activeSelf());
}

TEST(GUIManagerPanels, HidingAllButOneKeepsItUntouchedAndNeverShowsIt) {
  PanelScene s(14);
  // The panel to be kept is enabled between the two that must go, so the list has entries to
  // remove on both sides of it.
  for (int id : {13, 0, 12}) s.gm->EnablePanel(id);
  s.gm->DisableActivePanels(0);
  EXPECT_EQ(s.gm->activePanels, std::vector<int>{0});
  EXPECT_EQ(s.Anim(0).hideCount(), 0);
  EXPECT_EQ(s.Anim(0).showCount(), 1);
  EXPECT_EQ(s.Anim(13).lastTrigger(), "hide");
  s.Play(2.1f);
  EXPECT_TRUE(s.Obj(0).activeSelf());
  EXPECT_FALSE(s.Obj(12).activeSelf());
  EXPECT_FALSE(s.Obj(13).activeSelf());

  // Keeping a panel that is not shown leaves the list empty and does not show it.
  s.gm->EnablePanel(5);
  s.gm->DisablePanel(0);
  // Panel 0 has just been hidden, so naming it as the one to keep must not bring it back: panel 5
  // is hidden, the list ends empty and the show count of panel 0 stays at 1.
  s.gm->DisableActivePanels(0);
  EXPECT_TRUE(s.gm->activePanels.empty());
  EXPECT_EQ(s.Anim(0).showCount(), 1);
  s.gm->EnablePanel(7);
  // Without an argument no panel is spared.
  s.gm->DisableActivePanels();
  EXPECT_TRUE(s.gm->activePanels.empty());
}

TEST(GUIManagerPanels, PauseHoldsTheSwitchOffUntilTimeRunsAgain) {
  PanelScene s(30);
  s.gm->EnablePanel(17);
  s.gm->DisablePanel(17);
  Time::timeScale = 0.f;
  // With a time scale of 0 these frames add no scaled time, so the two second delay must not move.
  // A delay counted in real seconds would have run out five times over.
  for (int i = 0; i < 600; ++i) s.scene.Tick(kFrame);  // ten real seconds paused
  EXPECT_TRUE(s.Obj(17).activeSelf());
  Time::timeScale = kGameSpeed;
  // Nearly the whole delay is still ahead after the pause, so a full 2.05 scaled seconds are
  // played before the panel is expected to be off.
  s.Play(2.05f);
  EXPECT_FALSE(s.Obj(17).activeSelf());
}

TEST(GUIManagerPanels, DestroyedPanelsAndBadIdsAreSkippedWithAMessage) {
  PanelScene s(4);
  s.gm->EnablePanel(1);
  s.gm->EnablePanel(3);
  // Panel 3 is still in the active list when its object goes, so the DisableActivePanels call
  // below meets an id whose animator is null and must still get on to hide panel 1.
  s.scene.Destroy(&s.Obj(3));
  s.scene.Tick(kFrame);  // destruction happens at the end of the frame
  EXPECT_EQ(s.gm->panelAnimators[3], nullptr);
  s.gm->DisableActivePanels();
  s.Play(2.1f);
  EXPECT_FALSE(s.Obj(1).activeSelf());

  // A panel destroyed while its switch-off is pending.
  s.gm->EnablePanel(2);
  s.gm->DisablePanel(2);
  // The order matters: the hide has started its delayed switch-off, and the object is gone by the
  // time that falls due. Playing past the delay shows that the late step copes with a null entry.
  s.scene.Destroy(&s.Obj(2));
  s.Play(2.1f);
  EXPECT_EQ(s.gm->panelAnimators[2], nullptr);

  // Capturing starts here, so messages from the destroyed panels above cannot satisfy the checks
  // below.
  Log::Capture cap;
  s.gm->EnablePanel(40);
  s.gm->DisablePanel(-1);
  // PanelScene fills only the panel table, so label 3 and button 0 have no entry. Each call must
  // log its own name with the id and return without touching anything.
  s.gm->UpdateLabelText(3, "x");
  s.gm->SetButtonInteractable(0, false);
  EXPECT_TRUE(cap.Contains("EnablePanel: panel id 40"));
  EXPECT_TRUE(cap.Contains("DisablePanel: panel id -1"));
  EXPECT_TRUE(cap.Contains("UpdateLabelText: label id 3"));
  EXPECT_TRUE(cap.Contains("SetButtonInteractable: button id 0"));
  // The rejected id 40 must not have been recorded as active, or a later hide of all panels would
  // stumble over it.
  EXPECT_TRUE(s.gm->activePanels.empty());
}

// ----------------------------------------------------------------- the shipped interface

namespace {

// Builds the real interface without the match around it. The ui handles are refilled by each
// build, so pointers and references taken from them are stale after a scene reload and must be
// fetched again.
struct ShippedInterface {
  Scene scene;
  game::InterfaceBuild ui;
  std::vector<std::string> loadErrors;
  ShippedInterface(int w = 1280, int h = 720) {
    Time::Reset();
    scene.SetBuilder([this, w, h](Scene& s) {
      game::InterfaceOptions o;
      o.screenWidth = w;
      o.screenHeight = h;
      // Assigning to the member rather than a local lets the tests see the newest build: a reload
      // runs this builder again and replaces the manager, canvas and bindings held here.
      ui = game::BuildInterface(s, o);
    });
    scene.Build();
    Time::timeScale = kGameSpeed;
  }
  GUIManager& gm() { return *ui.guiManager; }
  // Gives the rectangle in canvas units, in which y grows upwards. The object must carry a
  // RectTransform, because the component is used unchecked.
  Rect RectOf(const GameObject& o) { return o.GetComponent<RectTransform>()->CanvasRect(); }
};

// ASSERT_LT leaves this helper only, so an id past the end stops the checks of the list passed in
// but not the calling test. The size check comes first because the next line indexes the table.
template <class T>
void ExpectIds(const std::vector<T*>& table, std::initializer_list<int> ids, const char* kind) {
  for (int id : ids) {
    ASSERT_LT(static_cast<size_t>(id), table.size()) << kind << " " << id;
    EXPECT_NE(table[static_cast<size_t>(id)], nullptr) << kind << " " << id;
  }
}

// Both ends are included: Range(0, 31) yields 32 ids. If from is greater than to, the result is
// empty.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(ShippedInterface, LoadsCleanlyWithEveryIdTheGameAddresses) {
  // Has to exist before the interface is built, so that the messages logged while loading are
  // collected and can be checked at the end of the test.
  Log::Capture cap;
  ShippedInterface s;
  ASSERT_TRUE(s.ui.ok) << (s.ui.errors.empty() ? "" : s.ui.errors[0]);
  GUIManager& gm = s.gm();
  EXPECT_EQ(GUIManager::instance, &gm);
  for (int id : Range(0, 31)) ExpectIds(gm.panelAnimators, {id}, "panel");
  for (int id : Range(0, 38)) ExpectIds(gm.labelTexts, {id}, "label");
  for (int id : Range(0, 29)) ExpectIds(gm.images, {id}, "image");
  ExpectIds(gm.sliders, {0, 1, 2}, "slider");
  ExpectIds(gm.buttons, {0}, "button");
  ExpectIds(gm.objects, {1, 3, 4}, "object");
  // Every panel starts hidden; the game shows its first ones at start-up.
  for (auto* pa : gm.panelAnimators)
    if (pa) {  // ids may leave gaps
      EXPECT_FALSE(pa->gameObject->activeSelf()) << pa->gameObject->name;
    }

  EXPECT_EQ(gm.labelTexts[10]->text, "00:00");
  EXPECT_EQ(gm.labelTexts[15]->text, "Half   Time");
  EXPECT_TRUE(gm.panelAnimators[29]->useUnscaledTime) << "the pause panel animates while time stands still";
  for (auto* sl : gm.sliders) {
    EXPECT_FLOAT_EQ(sl->minValue, 0.f);
    EXPECT_FLOAT_EQ(sl->maxValue, 1.f);
  }
  EXPECT_FALSE(gm.buttons[0]->interactable) << "continue stays greyed out until a tournament is saved";
  Button* second = gm.objects[4]->GetComponent<Button>();
  ASSERT_NE(second, nullptr) << "object 4 is the control that starts the second half";
  EXPECT_FALSE(gm.objects[4]->activeSelf());
  EXPECT_FALSE(gm.objects[3]->activeSelf());

  Joystick* stick = Joystick::Find(s.scene, "General");
  ASSERT_NE(stick, nullptr);
  GameObject* controls = gm.panelAnimators[17]->gameObject;
  bool underControls = false;
  // Walks from the stick up to the root, so the stick may be nested at any depth below the match
  // controls and still count as theirs.
  for (const Transform* t = stick->transform; t; t = t->parent()) underControls |= t->gameObject == controls;
  EXPECT_TRUE(underControls) << "the joystick belongs to the match controls";
  // The language step logs the system language and its choice; nothing else is said.
  const std::set<std::string> languageStep = {engine::Device::SystemLanguage(), "English", "Lang Unknown"};
  for (const auto& line : cap.Lines())
    if (!languageStep.count(line)) ADD_FAILURE() << "unexpected log line: " << line;
}

TEST(ShippedInterface, ButtonsCallOnlyOperationsTheGameProvides) {
  // The operations the game's components bind by name, and the panel switches.
  const std::set<std::string> known = {
      "EnablePanel", "DisablePanel", "DisablePanelAtOnce", "DisableActivePanels", "DisableActivePanelsExcept",
      "QuickMatchOpen", "SelectQuickMatchHomeTeam", "SelectQuickMatchAwayTeam", "StartQuickMatch",
      "SelectTournamentTeam", "UpdateHomeUniform", "NewTournamentPopUp", "StartNewTournament",
      "ContinueTournament", "ExitTournament", "StartTournamentMatch", "PreMatchAdvance", "PreMatchBack",
      "ChangeUniformColor", "ChangeTournamentUniformColor", "StartSecondHalf",
      "ButtonShootClick", "ButtonSpeedDribblingClick", "ButtonSpeedDribblingRelease", "ButtonPassClick",
      "ButtonPauseClick", "ButtonUnpauseClick", "ButtonPenaltyClick",
      "SoundOff", "SoundOn", "SoundOffOn", "ReastartLevel", "RestartMatch", "ExitGame", "Privacy", "Rate", "More",
      "RefreshSettings", "ChooseLanguage", "SetDifficulty", "SetAdsOff", "AdBannerClicked", "AdCardClose"};
  ShippedInterface s;
  // Without the match there are no components to register these operations, so many names are
  // still unbound here. That is accepted as long as the name is in the list above; a misspelt name
  // in a layout is caught.
  for (const auto& name : s.ui.bindings->Unbound()) EXPECT_TRUE(known.count(name)) << "unknown operation " << name;

  // Menu navigation works through the panel bindings alone.
  GUIManager& gm = s.gm();
  for (int id : {0, 1, 2}) gm.EnablePanel(id);
  int opened = 0;
  // Registered before the click, since one click has to run this operation and also perform the
  // panel switches bound to the same button.
  s.ui.bindings->Register("QuickMatchOpen", [&] { ++opened; });
  GameObject* quick = gm.panelAnimators[2]->gameObject->Find("QuickMatchButton");
  ASSERT_NE(quick, nullptr);
  quick->GetComponent<Button>()->Click();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(gm.IsPanelActive(6));
  EXPECT_FALSE(gm.IsPanelActive(2));
  // No frame has been ticked since the click, so an alpha of 0 can only come from hiding at once;
  // an ordinary fade would still be at its start.
  EXPECT_FLOAT_EQ(gm.panelAnimators[2]->alpha(), 0.f) << "the main menu is not seen through the team choice";

  // The three aim buttons pass their position ids, right to left as the dives are named.
  std::vector<int> aims;
  s.ui.bindings->Register("ButtonPenaltyClick", [&](int id) { aims.push_back(id); });
  gm.EnablePanel(27);
  GameObject* aim = gm.panelAnimators[27]->gameObject;
  // Clicking right, centre and left in this order must deliver 0, 1 and 2, so the id passed by
  // each button is tied to its name.
  for (const char* b : {"AimRightButton", "AimCenterButton", "AimLeftButton"}) aim->Find(b)->GetComponent<Button>()->Click();
  EXPECT_EQ(aims, (std::vector<int>{0, 1, 2}));

  // The sprint button acts on press and on release.
  std::vector<std::string> sprint;
  s.ui.bindings->Register("ButtonSpeedDribblingClick", [&] { sprint.push_back("on"); });
  s.ui.bindings->Register("ButtonSpeedDribblingRelease", [&] { sprint.push_back("off"); });
  gm.EnablePanel(17);
  // The button is reached through its caption, which must be a direct child of the button object;
  // wrapping the caption in another object would break this lookup.
  Button* run = gm.labelTexts[29]->transform->parent()->gameObject->GetComponent<Button>();
  ASSERT_NE(run, nullptr) << "label 29 is the sprint button's caption";
  run->Press();
  EXPECT_EQ(sprint, std::vector<std::string>{"on"});
  run->Release(false);
  EXPECT_EQ(sprint, (std::vector<std::string>{"on", "off"}));
}

TEST(ShippedInterface, TranslatedTextsAndTeamPickersFindTheirElements) {
  // The labels the language table rewrites, found by object name.
  const char* translated[] = {
      "ButtonQuickMatch", "ButtonContinue", "WELCOME_TO", "ButtonStartNew", "ButtonContinue2", "ButtonBack",
      "Player", "CPU", "ButtoButtonChangeHomeKitnBack", "ButtonChangeAwayKit", "ButtonBack2", "ButtonStartMatch",
      "VS", "VS1", "MatchTitle", "VS2", "Paused", "CONTINUE", "EXIT_GAME", "ExitMain", "PROGRESS", "Cancel",
      "Confirm", "ButtonStats", "ButtonGroups", "ButtonFinals", "ButtonContinue3", "ButtonExit",
      "LeaderboardGroups", "STRIKER", "MATCHES", "TournamentFINAL", "LEADERBOARDS", "EXIT", "CONTINUE2",
      "ButtonChangeHomeKit", "ButtonChangeAwayKit2", "ButtonBack3", "ButtonStartMatch2", "VS3", "VS14", "pLeft",
      "pCenter", "pRight", "Message", "CONTINUE3", "CONTINUE5", "WindowText", "CONTINUE4", "GroupA", "GroupB",
      "GroupC", "GroupD", "GroupE", "GroupF", "GroupG", "GroupH"};
  ShippedInterface s;
  for (const char* name : translated) {
    int found = 0;
    // Scans all objects of the scene instead of stopping at the first match, because a lookup by
    // name is only unambiguous if the name occurs exactly once. Panels are still hidden here, so
    // switched-off objects are counted too.
    for (const auto& o : s.scene.objects())
      if (o->name == name) {
        ++found;
        EXPECT_NE(o->GetComponent<Text>(), nullptr) << name << " carries no text";
      }
    EXPECT_EQ(found, 1) << name;
  }

  // Three pickers of 32 teams each, stored one after another in the order of ops below.
  ASSERT_EQ(s.ui.teamPickerLogos.size(), 96u);
  const char* ops[] = {"SelectQuickMatchHomeTeam", "SelectQuickMatchAwayTeam", "SelectTournamentTeam"};
  std::vector<std::pair<std::string, int>> picked;
  for (const char* op : ops)
    s.ui.bindings->Register(op, [&picked, op](int t) { picked.emplace_back(op, t); });
  for (int id : {10, 11, 7}) s.gm().EnablePanel(id);
  for (size_t i = 0; i < 96; ++i) {
    ASSERT_NE(s.ui.teamPickerLogos[i], nullptr) << i;
    Button* slot = s.ui.teamPickerLogos[i]->transform->parent()->gameObject->GetComponent<Button>();
    ASSERT_NE(slot, nullptr) << "logo " << i << " sits in its picker slot";
    slot->Click();
    ASSERT_EQ(picked.size(), i + 1);
    // The index splits into picker and team: logo 40 gives 40 / 32 = 1, the away team operation,
    // and 40 % 32 = 8, the team id it must pass.
    EXPECT_EQ(picked.back(), std::make_pair(std::string(ops[i / 32]), static_cast<int>(i % 32)));
  }
}

TEST(ShippedInterface, EveryElementFitsOnScreenAndControlsSitWhereThumbsAre) {
  // Covers the aspect ratios 16:9, 20:9 and 4:3, so an element anchored to the wrong edge shows up
  // on a wide or a narrow screen.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ShippedInterface s(w, h);
    Rect screen = s.ui.canvas->rootRect();
    std::vector<RectTransform*> all;
    // The flag includes inactive objects. It is needed because all panels start hidden, and the
    // count check below keeps the loop from passing on an almost empty list.
    s.ui.canvas->gameObject->GetComponentsInChildren(all, true);
    ASSERT_GT(all.size(), 100u);
    for (RectTransform* rt : all) {
      Rect r = rt->CanvasRect();
      // Half a canvas unit of slack on each side absorbs rounding from scaling the layout to the
      // screen size.
      bool inside = r.min.x >= screen.min.x - 0.5f && r.min.y >= screen.min.y - 0.5f &&
                    r.max.x <= screen.max.x + 0.5f && r.max.y <= screen.max.y + 0.5f;
      EXPECT_TRUE(inside) << rt->gameObject->name << " at " << r.min.x << "," << r.min.y << " .. " << r.max.x << ","
                          << r.max.y;
    }
    GUIManager& gm = s.gm();
    Vec2 mid = screen.center();
    Rect stick = s.RectOf(*Joystick::Find(s.scene)->gameObject);
    EXPECT_LT(stick.max.x, mid.x);
    // Y grows upwards, so lying below the middle means the lower half; together with the x check
    // this is the lower left quarter. The command buttons below are held to the lower right one.
    EXPECT_LT(stick.max.y, mid.y);
    for (int caption : {28, 29, 30}) {
      // Measures the caption object's own rectangle, not that of its parent button.
      Rect b = s.RectOf(*gm.labelTexts[static_cast<size_t>(caption)]->gameObject);
      EXPECT_GT(b.min.x, mid.x) << "command button " << caption;
      EXPECT_LT(b.max.y, mid.y) << "command button " << caption;
      EXPECT_GE(b.width(), engine::Button::kMinTouchTarget);
    }
    Rect clock = s.RectOf(*gm.labelTexts[10]->gameObject);
    EXPECT_GT(clock.min.y, screen.max.y * 0.8f) << "the scoreboard runs along the top";
  }
}

TEST(ShippedInterface, NoTwoControlsOfAPanelShareATouch) {
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ShippedInterface s(w, h);
    for (PanelAnimator* panel : s.gm().panelAnimators) {
      if (!panel) continue;  // an id no layout uses
      std::vector<Button*> all, controls;
      panel->gameObject->GetComponentsInChildren(all, true);
      // Controls the layout switches off (shown in turn with another) do not count.
      for (Button* b : all) {
        bool shown = true;
        // Stops before the panel itself, which is hidden at this point. Testing activeInHierarchy
        // would therefore report every button as off and leave nothing to compare.
        for (const Transform* t = b->transform; t && t->gameObject != panel->gameObject; t = t->parent())
          shown &= t->gameObject->activeSelf();
        if (shown) controls.push_back(b);
      }
      for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
          Rect a = s.RectOf(*controls[i]->gameObject);
          Rect b = s.RectOf(*controls[j]->gameObject);
          // The comparisons are strict, so buttons that merely share an edge pass: with a ending
          // at x = 10 and b starting at x = 10, b.min.x < a.max.x is false.
          bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
          EXPECT_FALSE(overlap) << panel->gameObject->name << ": " << controls[i]->gameObject->name << " and "
                                << controls[j]->gameObject->name;
        }
    }
  }
}

TEST(ShippedInterface, MenusCanBeWalkedWithKeysAndPopUpsKeepTheFocus) {
  ShippedInterface s;
  GUIManager& gm = s.gm();
  Canvas& canvas = *s.ui.canvas;
  // Start-up: the curtain covers the 3D view and the menu lies on top of it.
  for (int id : {0, 1, 2}) gm.EnablePanel(id);
  // Moves the focus and returns the name of the button it lands on. A zero direction asks for the
  // starting button, which is how the checks below read a menu's default.
  auto name = [&](Vec2 dir) {
    Button* b = canvas.MoveFocus(dir);
    return b ? b->gameObject->name : std::string("(none)");
  };
  const Vec2 up(0.f, 1.f), down(0.f, -1.f), left(-1.f, 0.f), right(1.f, 0.f);
  // The two modes, one above the other, then exit; up and down run the middle column,
  // and Tab walks every button the menu shows.
  EXPECT_EQ(name(Vec2(0.f)), "QuickMatchButton");
  EXPECT_EQ(name(down), "TournamentButton");
  EXPECT_EQ(name(down), "ExitMainButton");
  EXPECT_EQ(name(up), "TournamentButton");
  EXPECT_EQ(name(up), "QuickMatchButton");
  std::set<std::string> walked;
  // Twelve steps are more than the seven buttons expected, so the walk has to wrap around; the set
  // drops the repeats.
  for (int i = 0; i < 12; ++i)
    if (Button* b = canvas.FocusNext()) walked.insert(b->gameObject->name);
  EXPECT_EQ(walked, (std::set<std::string>{"QuickMatchButton", "TournamentButton", "ExitMainButton", "mute_on",
                                           "PrivacyButton", "RateButton", "SettingsButton"}));
  // The walk above ends on whichever button the twelfth step reached, so the focus is put back
  // before it is submitted.
  canvas.SetFocus(gm.panelAnimators[2]->gameObject->Find("QuickMatchButton")->GetComponent<Button>());

  s.ui.bindings->Register("QuickMatchOpen", [] {});
  canvas.SubmitFocus();  // opens the team choice
  EXPECT_TRUE(gm.IsPanelActive(6));
  ASSERT_NE(canvas.focused(), nullptr);
  EXPECT_EQ(canvas.focused()->gameObject->name, "StartMatchButton") << "the team choice starts on its default";
  gm.DisableActivePanels();
  gm.EnablePanel(9);  // the tournament menu
  EXPECT_EQ(name(Vec2(0.f)), "StartNewTournamentButton") << "greyed-out continue is skipped";

  gm.EnablePanel(8);  // the confirmation pop-up
  EXPECT_EQ(name(Vec2(0.f)), "CancelButton");
  EXPECT_EQ(name(right), "ConfirmButton");
  // The tournament menu still lies open behind the pop-up, so a search over all visible buttons
  // could find one further down. With nothing below inside the pop-up the focus has to stay.
  EXPECT_EQ(name(down), "ConfirmButton") << "the focus never leaves the pop-up";
  EXPECT_EQ(name(left), "CancelButton");
  // The last move went left, so this presses Cancel, which must close the pop-up.
  canvas.SubmitFocus();
  EXPECT_FALSE(gm.IsPanelActive(8));

  // A held key holds a held button.
  std::vector<std::string> sprint;
  s.ui.bindings->Register("ButtonSpeedDribblingClick", [&] { sprint.push_back("on"); });
  s.ui.bindings->Register("ButtonSpeedDribblingRelease", [&] { sprint.push_back("off"); });
  gm.DisableActivePanels();
  gm.EnablePanel(17);
  canvas.SetFocus(gm.labelTexts[29]->transform->parent()->gameObject->GetComponent<Button>());
  // Press and release are separate calls here, unlike SubmitFocus, so the sprint can be seen to
  // start before the key is let go.
  canvas.PressFocus();
  EXPECT_EQ(sprint, std::vector<std::string>{"on"});
  canvas.ReleaseFocus();
  EXPECT_EQ(sprint, (std::vector<std::string>{"on", "off"}));
}

TEST(ShippedInterface, EveryMenuStartsOnItsDefaultWhichEnterPresses) {
  ShippedInterface s;
  GUIManager& gm = s.gm();
  Canvas& canvas = *s.ui.canvas;
  struct Case {
    int panel;
    const char* button;
  } cases[] = {
      {2, "QuickMatchButton"},  {6, "StartMatchButton"}, {8, "CancelButton"},  {24, "PlayButton"},
      {26, "StartMatchButton"}, {16, "ContinueButton"},   {19, "ContinueButton"}, {25, "ContinueButton"},
      {14, "SecondHalfButton"}, {29, "ResumeButton"},
  };
  // Object 4 starts switched off, and a button that is off cannot take the focus as the default of
  // panel 14.
  gm.objects[4]->SetActive(true);  // the half-time result shows its continue button
  gm.EnablePanel(2);
  canvas.MoveFocus(Vec2(0.f));  // keys are in use: the ring shows
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    gm.DisableActivePanels();
    gm.EnablePanel(c.panel);
    // No key is sent after the panel opens: once the ring is showing, the focus must move to the
    // new panel's default by itself.
    Button* b = canvas.focused();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject->name, c.button);
  }
  // Play has no default: Enter there is the game's, not a button's.
  gm.DisableActivePanels();
  gm.EnablePanel(17);
  EXPECT_EQ(canvas.focused(), nullptr);

  // Enter presses the default with nothing focused, also right after a click elsewhere,
  // which hides the ring until a key is used.
  gm.DisableActivePanels();
  gm.EnablePanel(29);
  int resumed = 0;
  s.ui.bindings->Register("ButtonUnpauseClick", [&] { ++resumed; });
  // A press and release near the corner, away from the pause buttons, switches the canvas to
  // pointer use and hides the ring without pressing anything.
  canvas.PointerDown(0, Vec2(2.f, 2.f));
  canvas.PointerUp(0, Vec2(2.f, 2.f));
  EXPECT_EQ(canvas.focused(), nullptr) << "no ring after a pointer";
  canvas.PressFocus();
  canvas.ReleaseFocus();
  // Exactly one call: the key must find the default although nothing is focused, and the press and
  // release pair must not count twice.
  EXPECT_EQ(resumed, 1);
  // After a pointer the first arrow only shows the focus, on the default.
  canvas.PointerDown(0, Vec2(2.f, 2.f));
  canvas.PointerUp(0, Vec2(2.f, 2.f));
  // The direction is down, yet the focus must land on ResumeButton and not on the button below it.
  // The same arrow moves on to RestartButton only once the ring is visible.
  ASSERT_NE(canvas.MoveFocus(Vec2(0.f, -1.f)), nullptr);
  EXPECT_EQ(canvas.focused()->gameObject->name, "ResumeButton");
  EXPECT_EQ(canvas.MoveFocus(Vec2(0.f, -1.f))->gameObject->name, "RestartButton");
}

TEST(ShippedInterface, ReloadingTheSceneRebuildsTheInterfaceAndItsBindings) {
  ShippedInterface s;
  s.gm().EnablePanel(2);
  s.ui.bindings->Register("StartQuickMatch", [] {});
  s.scene.RequestReload();
  // The request is carried out during this tick, and the builder then refills s.ui. That is why
  // the checks below go through s.ui and GUIManager::instance and keep nothing from before.
  s.scene.Tick(kFrame);
  ASSERT_NE(GUIManager::instance, nullptr);
  EXPECT_EQ(GUIManager::instance, s.ui.guiManager);
  EXPECT_TRUE(GUIManager::instance->activePanels.empty());
  EXPECT_FALSE(GUIManager::instance->panelAnimators[2]->gameObject->activeSelf());
  EXPECT_FALSE(s.ui.bindings->Has("StartQuickMatch")) << "registrations last one build";
  // Shows that the rebuilt manager is wired to the new panels and not merely present.
  GUIManager::instance->EnablePanel(29);
  EXPECT_TRUE(GUIManager::instance->panelAnimators[29]->gameObject->activeSelf());
}

TEST(ShippedInterface, MainMenuOffersBothModesBetweenTheTitleAndExit) {
  ShippedInterface s;
  GUIManager& gm = s.gm();
  for (int id : {0, 1, 2}) gm.EnablePanel(id);
  GameObject* menu = gm.panelAnimators[2]->gameObject;
  GameObject* tournament = menu->Find("TournamentButton");
  ASSERT_NE(tournament, nullptr);
  EXPECT_TRUE(tournament->activeInHierarchy());
  tournament->GetComponent<Button>()->Click();
  EXPECT_TRUE(gm.IsPanelActive(9)) << "it opens the tournament menu";

  // Title, quick match, tournament and exit stand centred, top to bottom, none touching.
  Rect screen = s.ui.canvas->rootRect();
  Rect title = s.RectOf(*gm.labelTexts[31]->gameObject);
  Rect quick = s.RectOf(*menu->Find("QuickMatchButton"));
  Rect cup = s.RectOf(*tournament);
  Rect exit = s.RectOf(*menu->Find("ExitMainButton"));
  for (const Rect& r : {quick, cup, exit}) EXPECT_NEAR(r.center().x, screen.center().x, 0.5f);
  // With y growing upwards, the lower edge of each element must lie above the upper edge of the
  // next. The strict comparison rules out touching as well as overlapping.
  EXPECT_GT(title.min.y, quick.max.y);
  EXPECT_GT(quick.min.y, cup.max.y);
  EXPECT_GT(cup.min.y, exit.max.y);
}

TEST(ShippedInterface, CurtainTitleStaysClearOfTheIntro) {
  // The curtain lies under the intro while the intro comes up; the intro's backdrop is
  // translucent, so anything of the curtain behind the intro's texts shows through them.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 480}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ShippedInterface s(w, h);
    GUIManager& gm = s.gm();
    std::vector<RectTransform*> curtain, intro;
    // Starting from the children leaves the two panels' own rectangles out, so that only their
    // contents are compared.
    for (Transform* t : gm.panelAnimators[0]->transform->children())
      t->gameObject->GetComponentsInChildren(curtain, true);
    for (Transform* t : gm.panelAnimators[12]->transform->children())
      t->gameObject->GetComponentsInChildren(intro, true);
    ASSERT_FALSE(curtain.empty());
    // Guards the pairwise loop, which would pass without comparing anything if either list came
    // back empty.
    ASSERT_GE(intro.size(), 6u);
    for (RectTransform* c : curtain)
      for (RectTransform* i : intro) {
        Rect a = c->CanvasRect(), b = i->CanvasRect();
        bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        EXPECT_FALSE(overlap) << c->gameObject->name << " under " << i->gameObject->name;
      }
  }
}

TEST(ShippedInterface, PauseOffersContinueRestartAndExitFromTopToBottom) {
  ShippedInterface s;
  GUIManager& gm = s.gm();
  gm.EnablePanel(29);
  std::vector<std::string> calls;
  // These handlers only record, so clicking one button neither unpauses nor reloads, and all three
  // can be pressed in a single run.
  for (const char* op : {"ButtonUnpauseClick", "RestartMatch", "ReastartLevel"})
    s.ui.bindings->Register(op, [&calls, op] { calls.push_back(op); });
  GameObject* pause = gm.panelAnimators[29]->gameObject;
  struct Row { const char* button; const char* caption; };
  const Row rows[] = {{"ResumeButton", "CONTINUE"}, {"RestartButton", "RESTART"}, {"ExitGameButton", "EXIT"}};
  // Higher than any real layout, so the first row passes; after that it holds the lower edge of
  // the row before.
  float lastTop = 1e9f;
  for (const Row& r : rows) {
    GameObject* b = pause->FindDeep(r.button);
    ASSERT_NE(b, nullptr) << r.button;
    EXPECT_EQ(b->GetComponentInChildren<Text>()->text, r.caption);
    Rect rect = s.RectOf(*b);
    EXPECT_LT(rect.max.y, lastTop) << r.button << " sits below the one before";
    lastTop = rect.min.y;
    b->GetComponent<Button>()->Click();
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"ButtonUnpauseClick", "RestartMatch", "ReastartLevel"}));
}

namespace game::testing {
namespace {

// Runs the pause buttons against the whole game instead of recording handlers. The accessors read
// built_ on each call because a tap may rebuild the scene, after which earlier pointers are no
// longer valid.
class PauseMenuTest : public MatchFixture {
 protected:
  GUIManager* gui() const { return built_.guiManager; }
  GameController* game() const { return built_.gameController; }
  // Pauses the running match and taps a button of the pause window.
  void PauseAndTap(const char* button) {
    built_.matchController->ButtonPauseClick();
    ASSERT_EQ(engine::Time::timeScale, 0.f);
    ASSERT_TRUE(gui()->IsPanelActive(29));
    engine::GameObject* b = gui()->panelAnimators[29]->gameObject->FindDeep(button);
    ASSERT_NE(b, nullptr) << button;
    b->GetComponent<engine::Button>()->Click();
    scene().Tick(1.f / 60.f);  // the reload happens at the end of the frame
  }
  // The team ids have to be set before StartQuickMatch, and the advance afterwards gets the match
  // under way so that there is something to pause.
  void StartMatch(int32_t home, int32_t away) {
    game()->QuickMatchHomeTeamID = home;
    game()->QuickMatchAwayTeamID = away;
    game()->StartQuickMatch();
    Advance(4.0);
  }
};

TEST_F(PauseMenuTest, RestartReplaysTheIntroWithTheSameSidesAndKits) {
  StartMatch(3, 7);
  // Moves the away side off kit 0, so that finding 1 after the restart shows the choice was
  // carried over and not just set to its starting value.
  game()->ChangeTournamentUniformColor(false);  // the away side in its other kit
  ASSERT_EQ(game()->KitAwayTeamID, 1);
  // The opposite case to the kit: a changed value that the restart must put back to 0.
  game()->HomeScore = 2;
  // A marker that the scene builder does not create. It disappears only if the scene is really
  // rebuilt and not merely reset in place.
  scene().CreateObject("LeftFromTheFirstRun");
  ASSERT_NO_FATAL_FAILURE(PauseAndTap("RestartButton"));

  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(scene().Find("LeftFromTheFirstRun"), nullptr) << "the scene was rebuilt";
  EXPECT_EQ(game()->CurrentHomeTeamID, 3);
  EXPECT_EQ(game()->CurrentAwayTeamID, 7);
  EXPECT_EQ(game()->KitHomeTeamID, 0);
  EXPECT_EQ(game()->KitAwayTeamID, 1);
  EXPECT_EQ(game()->HomeScore, 0);
  EXPECT_EQ(game()->MatchHalf, 1);
  // One running sequence, not just some: a second would mean that the intro was started twice
  // over.
  EXPECT_EQ(game()->RunningSequences("MatchIntro"), 1);
  EXPECT_TRUE(gui()->IsPanelActive(12)) << "the intro is up";
  EXPECT_FALSE(gui()->IsPanelActive(29));
  EXPECT_FALSE(gui()->IsPanelActive(2)) << "no main menu over the intro";
  // The pause left the scale at 0. Unless the restart sets it back, the new intro would stand
  // still.
  EXPECT_FLOAT_EQ(engine::Time::timeScale, kGameTimeScale);
  const double from = engine::Time::time;
  Advance(1.0);
  EXPECT_GT(engine::Time::time, from) << "time runs again";
}

TEST_F(PauseMenuTest, ExitReturnsToTheMainMenuAndStaysThereOnLaterReloads) {
  StartMatch(4, 9);
  ASSERT_NO_FATAL_FAILURE(PauseAndTap("ExitGameButton"));
  ASSERT_NE(game(), nullptr);
  EXPECT_TRUE(gui()->IsPanelActive(2));
  EXPECT_FALSE(gui()->IsPanelActive(12));
  EXPECT_FALSE(game()->matchInit);
  EXPECT_EQ(game()->RunningSequences("MatchIntro"), 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale, kGameTimeScale);

  // A restart asked for and then abandoned through Exit leaves nothing behind.
  StartMatch(4, 9);
  built_.matchController->ButtonPauseClick();
  engine::UiBindings* b = engine::UiBindings::Of(scene());
  ASSERT_NE(b, nullptr);
  // Both requests arrive in the same frame, before the tick that reloads. The later exit must
  // cancel the remembered restart, so the scene comes up in the menu and not in the intro.
  b->Invoke("RestartMatch");
  b->Invoke("ReastartLevel");
  scene().Tick(1.f / 60.f);
  EXPECT_TRUE(gui()->IsPanelActive(2));
  EXPECT_FALSE(game()->matchInit);
  // One more plain reload, since a restart request that was merely passed over the first time
  // would take effect here.
  scene().RequestReload();
  scene().Tick(1.f / 60.f);
  EXPECT_TRUE(gui()->IsPanelActive(2));
  EXPECT_FALSE(game()->matchInit);

  // The main menu's own EXIT ends the game.
  engine::Device::ClearQuitRequest();
  // The quit request is global state: it is cleared beforehand so that the check sees this click,
  // and again afterwards so that later tests do not find it set.
  gui()->panelAnimators[2]->gameObject->Find("ExitMainButton")->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(engine::Device::IsQuitRequested());
  engine::Device::ClearQuitRequest();
}

}  // namespace
}  // namespace game::testing
