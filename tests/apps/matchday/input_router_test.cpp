// The windowed game's input routing, with no window: SDL events built here (keys, mouse,
// window focus) and a virtual game controller attached through SDL's own game controller
// API go through the same dispatch as the game's frame loop, into the real match scene,
// and the test reads what the game did (joystick axes, command flags, panels, time).
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/matchday/Input.h"
#include "apps/matchday/VirtualPad.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/scene/MatchScene.h"
#include "game/view/InterfaceIds.h"

namespace {

using namespace game::ids;

using matchday::InputRouter;

// The speed expected after a resume. It differs from 1, so a resume that merely set the clock to 1
// would fail the tests.
constexpr float kNormalTimeScale = 0.65f;

// Null when the object is not found or has no button; MenuUp polls on this to learn that the menu
// has appeared.
engine::Button* ButtonNamed(const engine::Scene& scene, const char* name) {
  engine::GameObject* o = scene.Find(name);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

// The event starts zeroed, so no modifier is held unless a test sets keysym.mod afterwards.
SDL_Event Key(SDL_Scancode code, SDL_Keycode sym, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event Window(SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(what);
  return e;
}

// Builds left-button events only; the state field is derived from the type so that the two agree.
SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The real match scene and the router, pumped as the game's loop pumps them.
class Router : public ::testing::Test {
 public:
  // Also called from inside a test to get a fresh match, so it must work again after TearDown.
  // Time is reset because its scale is static: a test that ended paused would otherwise leave the
  // next one stopped.
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    engine::Time::Reset();
    // The callback fills built_ while Build runs, so the controller and manager pointers can be
    // taken only afterwards.
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = game::BuildMatchScene(s); });
    scene_->Build();
    ASSERT_TRUE(built_.ok);
    mc = built_.matchController;
    gui = built_.guiManager;
    input = InputRouter{};
    input.Open();
    Drain();  // pads left over from another test are not this test's business
  }
  void TearDown() override {
    // The router closes and the scene goes while SDL is still up; SDL_Quit has to come last.
    input.Close();
    scene_.reset();
    SDL_Quit();
  }

  engine::Scene& scene() { return *scene_; }
  engine::Canvas* canvas() { return scene_->FindComponent<engine::Canvas>(); }
  engine::Joystick* stick() { return engine::Joystick::Find(*scene_); }

  // Open play with the user's side on the ball, as after a kick-off.
  void KickOff() {
    game::StartOpenPlay(*mc);
    // Possession decides what the keys mean: with the ball J passes and K shoots, without it J
    // changes the footballer and K tackles.
    mc->IsHomeBall = mc->IsPlayerHome;
    // A few frames let the controls panel become active before it is checked.
    Frames(3);
    ASSERT_TRUE(gui->IsPanelActive(kPanelMatchControls));
    ASSERT_TRUE(mc->PlayingMatch);
  }
  // The user's side without the ball.
  void Defend() {
    mc->IsHomeBall = !mc->IsPlayerHome;
  }

  // Returns the router's answer, which some tests check to see that a key was taken. The canvas is
  // looked up on each call, so it is right after a rebuild too.
  bool Send(const SDL_Event& e) { return input.Dispatch(e, *scene_, canvas()); }
  // Press and release arrive with no frame between them, so whatever the press does must not
  // depend on the key still being down at the next frame.
  void Press(SDL_Scancode code, SDL_Keycode sym) {
    Send(Key(code, sym, true));
    Send(Key(code, sym, false));
  }
  // One frame of the game loop: queued SDL events (the virtual pad's), the router, the scene.
  void Frames(int n, float dt = 1.f / 60.f) {
    // The order matters: events queued since the last frame reach the router first, then the
    // router updates its held input, then the scene ticks and sees the result.
    for (int i = 0; i < n; ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) Send(e);
      input.Frame(*scene_, dt);
      scene_->Tick(dt);
    }
  }
  // Queued events are dispatched, not thrown away, so the router still hears of pads being added
  // or removed.
  void Drain() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Send(e);
  }
  // A fresh scene, as at start-up.
  void Rebuild() {
    input.Close();
    scene_.reset();
    engine::Time::Reset();
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = game::BuildMatchScene(s); });
    scene_->Build();
    mc = built_.matchController;
    gui = built_.guiManager;
    input = InputRouter{};
    input.Open();
    Drain();
  }
  // Frames until `done` holds, at most `limit` (generous: a loaded machine only makes the
  // real time longer, never the number of frames).
  bool FramesUntil(const std::function<bool()>& done, int limit = 60 * 120) {
    // The condition is tested before each frame, so nothing runs if it already holds. The default
    // limit is 7200 frames, or 120 seconds of game time at 1/60 s.
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }
  // Start-up shows the curtain over the menu for a moment; wait until the menu is live.
  void MenuUp() {
    // Allows up to 600 frames, ten seconds of game time, for the button to appear, then runs
    // another four seconds so that the curtain is out of the way.
    for (int i = 0; i < 600 && !ButtonNamed(*scene_, "QuickMatchButton"); ++i) Frames(1);
    Frames(240);
  }
  // Gives a readable name in failure messages when nothing has the focus.
  std::string Focused() {
    engine::Button* b = canvas()->focused();
    return b ? b->gameObject->name : std::string("(none)");
  }

  InputRouter input;
  game::MatchController* mc = nullptr;
  game::GUIManager* gui = nullptr;

 private:
  std::unique_ptr<engine::Scene> scene_;
  // Its pointers, like mc and gui, lead into scene_ and are good only until that scene is
  // replaced; SetUp and Rebuild both refresh them.
  game::MatchSceneBuild built_;
};

// Each case starts from a fresh kick-off, sends its events back to back and checks straight away.
// No frame runs in between, so the commands must take effect in the dispatch itself.
TEST_F(Router, KeysDriveTheMatchCommands) {
  struct Case {
    const char* name;
    // True hands the ball to the other side before the events are sent.
    bool defend;
    std::vector<SDL_Event> events;
    std::function<void(Router&)> check;
  };
  auto down = [](SDL_Scancode c, SDL_Keycode k) { return Key(c, k, true); };
  auto up = [](SDL_Scancode c, SDL_Keycode k) { return Key(c, k, false); };
  const Case cases[] = {
      {"J passes", false, {down(SDL_SCANCODE_J, SDLK_j), up(SDL_SCANCODE_J, SDLK_j)},
       [](Router& t) { EXPECT_TRUE(t.mc->IsPassPending); EXPECT_FALSE(t.mc->IsShootPending); }},
      {"Space passes", false, {down(SDL_SCANCODE_SPACE, SDLK_SPACE), up(SDL_SCANCODE_SPACE, SDLK_SPACE)},
       [](Router& t) { EXPECT_TRUE(t.mc->IsPassPending); }},
      {"K shoots", false, {down(SDL_SCANCODE_K, SDLK_k), up(SDL_SCANCODE_K, SDLK_k)},
       [](Router& t) { EXPECT_TRUE(t.mc->IsShootPending); EXPECT_FALSE(t.mc->IsPassPending); }},
      {"K tackles in defence", true, {down(SDL_SCANCODE_K, SDLK_k), up(SDL_SCANCODE_K, SDLK_k)},
       [](Router& t) { EXPECT_TRUE(t.mc->JustTackle); EXPECT_FALSE(t.mc->IsShootPending); }},
      {"J changes the footballer in defence", true, {down(SDL_SCANCODE_J, SDLK_j), up(SDL_SCANCODE_J, SDLK_j)},
       [](Router& t) { EXPECT_FALSE(t.mc->IsPassPending); }},
      {"L held runs", false, {down(SDL_SCANCODE_L, SDLK_l)},
       [](Router& t) { EXPECT_TRUE(t.mc->IsDribbling); }},
      {"L let go stops running", false, {down(SDL_SCANCODE_L, SDLK_l), up(SDL_SCANCODE_L, SDLK_l)},
       [](Router& t) { EXPECT_FALSE(t.mc->IsDribbling); }},
      {"Shift held presses in defence", true, {down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)},
       [](Router& t) { EXPECT_TRUE(t.mc->IsDribbling); EXPECT_EQ(t.mc->PressureLevel, 2); }},
      {"one of two run keys let go keeps running", false,
       {down(SDL_SCANCODE_L, SDLK_l), down(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), up(SDL_SCANCODE_L, SDLK_l)},
       [](Router& t) { EXPECT_TRUE(t.mc->IsDribbling); }},
      {"a repeated J is one pass", false, {down(SDL_SCANCODE_J, SDLK_j), Key(SDL_SCANCODE_J, SDLK_j, true, true)},
       [](Router& t) { EXPECT_EQ(ButtonNamed(t.scene(), "PassButton")->clickCount(), 1); }},
      {"Escape pauses", false, {down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), up(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
       [](Router& t) {
         EXPECT_TRUE(t.gui->IsPanelActive(kPanelPause));
         // Pausing works by stopping the scaled clock, so the scale must be exactly zero.
         EXPECT_EQ(engine::Time::timeScale, 0.f);
       }},
      {"P pauses and P again resumes at the game's speed", false,
       {down(SDL_SCANCODE_P, SDLK_p), up(SDL_SCANCODE_P, SDLK_p), down(SDL_SCANCODE_P, SDLK_p), up(SDL_SCANCODE_P, SDLK_p)},
       [](Router& t) {
         EXPECT_FALSE(t.gui->IsPanelActive(kPanelPause));
         EXPECT_FLOAT_EQ(engine::Time::timeScale, kNormalTimeScale);
       }},
      {"commands are not taken while paused", false,
       {down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), down(SDL_SCANCODE_K, SDLK_k), up(SDL_SCANCODE_K, SDLK_k)},
       [](Router& t) { EXPECT_FALSE(t.mc->IsShootPending); }},
      // A run held into the pause is let go in the pause: it must not outlast the key.
      {"a run held into the pause ends with the key", false,
       {down(SDL_SCANCODE_L, SDLK_l), down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), up(SDL_SCANCODE_L, SDLK_l),
        down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
       [](Router& t) {
         // The second Escape arrives with no release before it, but it is not marked as a repeat
         // and so counts as a new press that resumes.
         EXPECT_FALSE(t.gui->IsPanelActive(kPanelPause));
         EXPECT_FALSE(t.mc->IsDribbling);
       }},
      {"focus loss pauses and lets go of held keys", false,
       {down(SDL_SCANCODE_L, SDLK_l), down(SDL_SCANCODE_W, SDLK_w), Window(SDL_WINDOWEVENT_FOCUS_LOST)},
       [](Router& t) {
         EXPECT_TRUE(t.gui->IsPanelActive(kPanelPause));
         EXPECT_FALSE(t.mc->IsDribbling);
         // W was never released, so a router that still remembered it would push the stick up
         // again in this frame.
         t.input.Frame(t.scene(), 0.016f);
         EXPECT_EQ(t.stick()->Vertical(), 0.f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture has already set up once before the test body, so every case, the first included,
    // tears down before building its own match.
    TearDown();
    SetUp();
    KickOff();
    if (c.defend) Defend();
    // Cleared so that a flag found set afterwards can only come from this case's events.
    mc->IsPassPending = mc->IsShootPending = mc->JustTackle = false;
    for (const SDL_Event& e : c.events) Send(e);
    c.check(*this);
  }
}

TEST_F(Router, SteeringKeysMoveTheJoystickAndStopWhenLetGo) {
  struct Case {
    const char* name;
    std::vector<SDL_Scancode> held;
    float x, y;
  };
  // One over the square root of two: a diagonal push of (1, 1) scaled to length 1 gives about
  // 0.7071 on each axis.
  const float d = 0.70710678f;
  const Case cases[] = {
      {"W", {SDL_SCANCODE_W}, 0.f, 1.f},
      {"S", {SDL_SCANCODE_S}, 0.f, -1.f},
      {"A", {SDL_SCANCODE_A}, -1.f, 0.f},
      {"Right arrow", {SDL_SCANCODE_RIGHT}, 1.f, 0.f},
      {"W and D go diagonally at full speed, not faster", {SDL_SCANCODE_W, SDL_SCANCODE_D}, d, d},
      {"W and Up are one push", {SDL_SCANCODE_W, SDL_SCANCODE_UP}, 0.f, 1.f},
      {"opposite keys cancel", {SDL_SCANCODE_A, SDL_SCANCODE_D}, 0.f, 0.f},
      {"Down and Left arrows", {SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, -d, -d},
  };
  KickOff();
  engine::Joystick* js = stick();
  ASSERT_NE(js, nullptr);
  ASSERT_TRUE(js->isEnabled());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All keys of the case go down before the frame that reads them, so combinations are judged
    // together.
    for (SDL_Scancode k : c.held) EXPECT_TRUE(Send(Key(k, SDL_GetKeyFromScancode(k), true)));
    // Held keys reach the joystick in the router's frame step, not when the event is dispatched.
    input.Frame(scene(), 1.f / 60.f);
    EXPECT_NEAR(js->Horizontal(), c.x, 1e-4f);
    EXPECT_NEAR(js->Vertical(), c.y, 1e-4f);
    for (SDL_Scancode k : c.held) Send(Key(k, SDL_GetKeyFromScancode(k), false));
    input.Frame(scene(), 1.f / 60.f);
    EXPECT_EQ(js->Axes(), engine::Vec2(0.f)) << "the footballer stops when the keys are let go";
  }
  // The arrows steer in play: they do not walk a menu focus.
  Send(Key(SDL_SCANCODE_DOWN, SDLK_DOWN, true));
  EXPECT_EQ(canvas()->focused(), nullptr);
  // A finger on the stick wins over the keys.
  Send(Key(SDL_SCANCODE_W, SDLK_w, true));
  engine::Rect r = js->gameObject->GetComponent<engine::RectTransform>()->PixelRect();
  canvas()->PointerDown(0, r.center());
  // Moving 40% of the width from the centre is 80% of the way to the edge, so a reading above 0.5
  // leaves room for the stick's own scaling.
  canvas()->PointerMove(0, r.center() + engine::Vec2(r.width() * 0.4f, 0.f));
  input.Frame(scene(), 1.f / 60.f);
  EXPECT_GT(js->Horizontal(), 0.5f);
  EXPECT_NEAR(js->Vertical(), 0.f, 1e-3f);
}

TEST_F(Router, MenusMoveWithArrowsAndTabAndEnterConfirms) {
  MenuUp();
  engine::Canvas* c = canvas();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->focused(), nullptr) << "no focus until a key is used";
  // The first key only brings up the focus and does not move on from it, which is why the first
  // button is expected and not the second.
  EXPECT_TRUE(Send(Key(SDL_SCANCODE_DOWN, SDLK_DOWN, true)));
  Send(Key(SDL_SCANCODE_DOWN, SDLK_DOWN, false));
  ASSERT_NE(c->focused(), nullptr) << "the first arrow shows the focus";
  EXPECT_EQ(Focused(), "QuickMatchButton") << "on the first button";
  Send(Key(SDL_SCANCODE_TAB, SDLK_TAB, true));
  Send(Key(SDL_SCANCODE_TAB, SDLK_TAB, false));
  EXPECT_NE(Focused(), "QuickMatchButton") << "Tab walks on";
  SDL_Event shiftTab = Key(SDL_SCANCODE_TAB, SDLK_TAB, true);
  // The modifier is set on the event itself; no separate Shift key event is sent.
  shiftTab.key.keysym.mod = KMOD_LSHIFT;
  Send(shiftTab);
  Send(Key(SDL_SCANCODE_TAB, SDLK_TAB, false));
  EXPECT_EQ(Focused(), "QuickMatchButton") << "Shift+Tab walks back";
  EXPECT_TRUE(Send(Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true)));
  Send(Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false));
  // Gives the click time to open the panel.
  Frames(2);
  EXPECT_TRUE(gui->IsPanelActive(kPanelQuickMatchMenu)) << "Enter on QUICK MATCH opens the team choice";
  // A mouse press clears the keyboard focus (its ring is for keys).
  Send(Key(SDL_SCANCODE_DOWN, SDLK_DOWN, true));
  ASSERT_NE(c->focused(), nullptr);
  // A press near the window's corner; what counts is that it comes from the mouse.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 2, 2));
  Send(Mouse(SDL_MOUSEBUTTONUP, 2, 2));
  EXPECT_EQ(c->focused(), nullptr);
}

TEST_F(Router, ThePausePanelIsWorkedWithTheKeys) {
  KickOff();
  Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  ASSERT_TRUE(gui->IsPanelActive(kPanelPause));
  // Game time stands still here, so these 30 frames, half a second, advance only what runs on
  // unscaled time.
  Frames(30);  // the pause panel animates in unscaled time
  Press(SDL_SCANCODE_DOWN, SDLK_DOWN);
  EXPECT_EQ(Focused(), "ResumeButton") << "the focus starts on CONTINUE and stays inside the pause window";
  Press(SDL_SCANCODE_DOWN, SDLK_DOWN);
  EXPECT_EQ(Focused(), "RestartButton");
  // Goes back from RestartButton to ResumeButton, so that Enter continues the match instead of
  // starting it over.
  Press(SDL_SCANCODE_UP, SDLK_UP);
  Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
  EXPECT_FALSE(gui->IsPanelActive(kPanelPause));
  EXPECT_FLOAT_EQ(engine::Time::timeScale, kNormalTimeScale);
}

// Brings the game into each state in turn, takes the focus away and gives it back. Sound must stop
// in all of them, while the pause panel is expected only where a match is under way; the menu
// keeps its time scale.
TEST_F(Router, FocusLossPausesEveryStateWithAClockAndSilencesEveryState) {
  struct Case {
    const char* state;
    std::function<bool(Router&)> reach;  // true once the state is on screen
    bool pauses;
  };
  // Goes through the controller's own quick match steps in menu order, with teams 0 and 1, and
  // reports whether the match was set up. Five frames later it is still in the intro.
  auto start = [](Router& r) {
    game::GameController* gc = game::GameController::instance;
    r.MenuUp();
    gc->QuickMatchOpen();
    gc->SelectQuickMatchHomeTeam(0);
    gc->SelectQuickMatchAwayTeam(1);
    gc->StartQuickMatch();
    r.Frames(5);
    return gc->matchInit;
  };
  // Builds on start and waits for the intro to give way to play with the controls on screen. It
  // holds a copy of start, as the goal, half-time and shoot-out cases hold copies of it.
  auto play = [start](Router& r) {
    return start(r) && r.FramesUntil([&] { return r.mc->PlayingMatch && r.gui->IsPanelActive(kPanelMatchControls); });
  };
  const Case cases[] = {
      {"menu", [](Router& r) { r.MenuUp(); return true; }, false},
      {"intro", start, true},
      {"open play", play, true},
      {"after a goal", [play](Router& r) {
         if (!play(r)) return false;
         r.mc->GoalScored(true);
         r.Frames(30);
         // Any one of these signs is enough, since the goal sequence may have reached a different
         // stage after 30 frames.
         return !r.gui->IsPanelActive(kPanelMatchControls) || !r.mc->PlayingMatch || r.mc->IsGoalScored;
       }, true},
      {"half time", [play](Router& r) {
         if (!play(r)) return false;
         game::GameController* gc = game::GameController::instance;
         // Runs the clock out instead of playing the half.
         gc->MatchTimer = 0;
         return r.FramesUntil([&] {
           // FramesUntil calls this before every frame, so the ball is put back each time and
           // cannot roll away while the half is waiting to end.
           r.mc->BallTransform->SetPosition(engine::Vec3(0.f, 0.5f, 0.f));  // a half ends near the centre
           return gc->IsAwaitingSecondHalf();
         });
       }, true},
      {"shoot-out", [play](Router& r) {
         if (!play(r)) return false;
         // Starts the shoot-out sequence directly, without first playing a match to a draw.
         r.mc->StartSequence(r.mc->PenaltyInit(), "PenaltyInit");
         return r.FramesUntil([&] { return r.mc->IsPenaltyShooting; });
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The case before may have left the game paused and in the middle of a match.
    Rebuild();
    ASSERT_TRUE(c.reach(*this));
    ASSERT_FALSE(gui->IsPanelActive(kPanelPause));
    // Taken before the focus goes, as the value the menu must still have afterwards.
    const float before = engine::Time::timeScale;
    Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(engine::AudioListener::IsFocusMuted()) << "quiet in the background";
    EXPECT_EQ(gui->IsPanelActive(kPanelPause), c.pauses);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, c.pauses ? 0.f : before);
    Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Two seconds of frames, so that a resume that came late would show up as well.
    Frames(120);
    EXPECT_FALSE(engine::AudioListener::IsFocusMuted());
    EXPECT_EQ(gui->IsPanelActive(kPanelPause), c.pauses) << "coming back never resumes by itself";
    if (c.pauses) {
      EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.f);
      Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);  // the player resumes
      EXPECT_FALSE(gui->IsPanelActive(kPanelPause));
      EXPECT_GT(engine::Time::timeScale, 0.f);
    }
  }
}

// A web page's tab sent to the background and brought back: the window is hidden and
// shown, and keeps its focus (no focus event at all) unless it lost it meanwhile.
TEST_F(Router, HiddenWindowPausesAndShownAgainBringsTheSoundBackOnlyWithTheFocus) {
  struct Case {
    const char* what;
    std::vector<SDL_WindowEventID> away;
    // Whether sound should still be off once the window is shown. Hiding alone leaves the focus in
    // place, so showing is enough to bring the sound back; after a focus loss it has to wait for
    // the focus.
    bool mutedWhenShown;
  };
  const Case cases[] = {
      {"tab hidden, shown", {SDL_WINDOWEVENT_HIDDEN}, false},
      {"focus lost, tab hidden, shown", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rebuild();
    KickOff();
    for (SDL_WindowEventID e : c.away) Send(Window(e));
    EXPECT_TRUE(gui->IsPanelActive(kPanelPause));
    EXPECT_TRUE(engine::AudioListener::IsFocusMuted());
    Send(Window(SDL_WINDOWEVENT_SHOWN));
    Frames(60);
    EXPECT_EQ(engine::AudioListener::IsFocusMuted(), c.mutedWhenShown);
    EXPECT_TRUE(gui->IsPanelActive(kPanelPause)) << "shown again, the match waits for the player";
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.f);
    // In the first case the focus was never lost, so this event must change nothing; in the second
    // it is what ends the silence. No frame runs before the check, so the dispatch itself must do
    // it.
    Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(engine::AudioListener::IsFocusMuted());
  }
}

// Uses no fixture: the check is a static function of the event alone and needs neither a scene nor
// an open router.
TEST(InputRouterKeys, FullscreenKeysAreRecognisedInEveryState) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    bool repeat;
    bool toggles;
  };
  // Enter counts only together with Alt, on either side and on the keypad too. A repeated F11 does
  // not count, so holding the key switches once instead of flickering.
  const Case cases[] = {{SDLK_F11, 0, false, true},         {SDLK_RETURN, KMOD_LALT, false, true},
                        {SDLK_KP_ENTER, KMOD_RALT, false, true}, {SDLK_RETURN, 0, false, false},
                        {SDLK_F11, 0, true, false},          {SDLK_F10, 0, false, false}};
  for (const Case& c : cases) {
    SDL_Event e = Key(SDL_GetScancodeFromKey(c.sym), c.sym, true, c.repeat);
    e.key.keysym.mod = c.mod;
    EXPECT_EQ(InputRouter::IsFullscreenToggle(e), c.toggles) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST_F(Router, OnScreenControlsFadeWhileKeysDriveAndComeBackAtATouch) {
  KickOff();
  // Reads the stick's opacity from a freshly built draw list, after the router has faded it. The
  // result is -1 when the stick is not drawn at all, which the check for a positive value tells
  // apart from a faint one.
  auto stickAlpha = [&]() {
    engine::UiDrawList list;
    engine::BuildUiDrawList(*canvas(), list);
    input.FadeControls(list);
    float a = -1.f;
    for (const engine::UiDrawItem& item : list.items())
      if (item.image && item.image->gameObject == stick()->gameObject) a = item.color.w;
    return a;
  };
  Frames(30);  // the controls panel has faded in
  // Measured before any key is used; the later checks are relative to it, so the layout's own
  // opacity can change without breaking them.
  const float authored = stickAlpha();
  ASSERT_GT(authored, 0.f);
  Press(SDL_SCANCODE_J, SDLK_j);
  // Half a second, long enough for the fade to reach its final value exactly.
  Frames(30);
  EXPECT_TRUE(input.keysDriving());
  EXPECT_FLOAT_EQ(input.controlsAlpha(), InputRouter::kFadedAlpha);
  EXPECT_NEAR(stickAlpha(), authored * InputRouter::kFadedAlpha, 1e-4f);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
  Send(Mouse(SDL_MOUSEBUTTONUP, 5, 5));
  Frames(30);
  EXPECT_FALSE(input.keysDriving());
  EXPECT_FLOAT_EQ(input.controlsAlpha(), 1.f);
  EXPECT_NEAR(stickAlpha(), authored, 1e-4f);
}

TEST_F(Router, AGamepadSteersCommandsPausesAndWalksMenus) {
  matchday::VirtualPad pad;
  // Some systems offer no virtual controllers; the test is then skipped, not failed.
  if (!pad.Plug("Matchday test pad")) GTEST_SKIP() << "no virtual game controller here: " << SDL_GetError();
  // The plug event has to be polled from SDL's queue before the router can open the pad.
  Frames(2);
  ASSERT_EQ(input.padCount(), 1) << "the pad is opened as a game controller";

  // Menus: the d-pad walks the focus and A confirms.
  MenuUp();
  // Press and release are sent in separate frames, so the router sees the button held for one
  // frame.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Frames(1);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Frames(1);
  EXPECT_EQ(Focused(), "QuickMatchButton");
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Frames(1);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Frames(2);
  EXPECT_TRUE(gui->IsPanelActive(kPanelQuickMatchMenu)) << "A on QUICK MATCH opens the team choice";

  KickOff();
  engine::Joystick* js = stick();
  struct StickCase {
    float raw, expect;  // raw push to the right, joystick reading
  };
  // The readings fit a dead zone of 0.2 with the rest stretched to the full range: 0.15 gives 0,
  // and 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The last case centres the stick again for the steps
  // that follow.
  for (StickCase c : {StickCase{0.15f, 0.f}, StickCase{0.6f, 0.5f}, StickCase{1.f, 1.f}, StickCase{0.f, 0.f}}) {
    SCOPED_TRACE(c.raw);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, c.raw);
    Frames(2);
    EXPECT_NEAR(js->Horizontal(), c.expect, 2e-3f) << "the pad's dead zone, then the full range";
  }
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -1.f);  // pushed away from the player: up the screen
  // SDL's vertical axis grows downwards, so a full push away reads -1 and the router has to flip
  // the sign.
  Frames(2);
  EXPECT_NEAR(js->Vertical(), 1.f, 2e-3f);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0.f);
  Frames(2);

  auto tap = [&](SDL_GameControllerButton b) {
    pad.Button(b, true);
    Frames(1);
    pad.Button(b, false);
    Frames(1);
  };
  // Clears both flags first, so that the checks below depend on the taps alone.
  mc->IsPassPending = mc->IsShootPending = false;
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(mc->IsPassPending) << "A passes";
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(mc->IsShootPending) << "B shoots";
  pad.Button(SDL_CONTROLLER_BUTTON_X, true);
  Frames(1);
  EXPECT_TRUE(mc->IsDribbling) << "X held runs";
  pad.Button(SDL_CONTROLLER_BUTTON_X, false);
  Frames(1);
  EXPECT_FALSE(mc->IsDribbling);
  // The trigger is an analogue axis, yet it must act like a held button: fully pulled starts the
  // run and fully released ends it.
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
  Frames(1);
  EXPECT_TRUE(mc->IsDribbling) << "the right trigger held runs";
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.f);
  Frames(1);
  EXPECT_FALSE(mc->IsDribbling);
  // The name speaks of keys, but pad input sets the same state.
  EXPECT_TRUE(input.keysDriving()) << "the on-screen controls fade while the pad drives";

  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(gui->IsPanelActive(kPanelPause)) << "Start pauses";
  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(gui->IsPanelActive(kPanelPause)) << "Start again resumes";
  EXPECT_FLOAT_EQ(engine::Time::timeScale, kNormalTimeScale);

  // Unplugged mid-match: the game pauses; plugged back, it stays paused.
  pad.Unplug();
  // As with plugging in, the removal is noticed only once its event has been polled.
  Frames(2);
  EXPECT_EQ(input.padCount(), 0);
  EXPECT_TRUE(gui->IsPanelActive(kPanelPause)) << "losing the pad pauses the match";
  EXPECT_EQ(engine::Time::timeScale, 0.f);
  // An assertion this time, not a skip, since the same pad could be plugged in at the start of the
  // test.
  ASSERT_TRUE(pad.Plug("Matchday test pad"));
  Frames(2);
  EXPECT_EQ(input.padCount(), 1);
  EXPECT_TRUE(gui->IsPanelActive(kPanelPause)) << "plugging the pad back does not resume by itself";
}

}  // namespace
