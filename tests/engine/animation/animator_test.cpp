// The footballer and referee state machines as the match code drives them: triggers the
// game fires, the clip names it reads back, and how long the clips it waits on last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/DataLog.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// An Animator on a live object in a built scene, advanced by whole frames.
struct Rig {
  Scene scene;
  Animator* animator = nullptr;
  explicit Rig(const char* controller = "footballer") {
    Time::Reset();
    scene.SetBuilder([this, controller](Scene& s) {
      animator = s.CreateObject("model")->AddComponent<Animator>();
      animator->controllerName = controller;
    });
    scene.Build();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  // Frames until the clip name changes (at most `limit` seconds); returns the seconds run.
  float RunUntilClipChanges(float limit) {
    std::string start(animator->CurrentClipName());
    float t = 0.f;
    while (t < limit && animator->CurrentClipName() == start) {
      scene.Tick(kFrame);
      t += kFrame;
    }
    return t;
  }
  void Fire(const char* trigger) {
    animator->SetTrigger(trigger);
    Frames(1);
  }
};

// Every trigger the match code fires leads to its clip, from the footballer's standing
// state (or running, for "idle").
struct TriggerCase {
  const char* trigger;
  const char* clip;
};

const TriggerCase kTriggerTable[] = {
    {"run", "Correndo"},
    {"goalkeeper-idle", "Goleiro Parado"},
    {"pass", "Passe"},
    {"shoot", "Chute"},
    {"tackle", "Carrinho"},
    {"tackled", "Derrubado"},
    {"goalkeeper-flatten", "Goleiro Abafa"},
    {"goalkeeper-jump-right", "Pulo Direita"},
    {"goalkeeper-jump-left", "Pulo Esquerda"},
    {"goalkeeper-jump-up", "Pulo Cima"},
    {"goalkeeper-defends", "Goleiro Defende"},
    {"goalkeeper-launch-ball", "Goleiro Lanca"},
    {"lateral-idle", "Lateral"},
    {"lateral-cobra", "Lateral Cobranca"},
    {"suffering", "Sofrendo"},
    {"celebrate-2", "Comemoracao Bracos"},
    {"celebrate-3", "Comemoracao Joelhos"},
    {"celebrate-4", "Comemoracao Aviao"},
    {"celebrate-5", "Comemoracao Soco"},
    {"levantar-taca", "levantar-taca"},
    {"levantar-taca-0", "levantar-taca-0"},
    {"levantar-taca-1", "levantar-taca-1"},
    {"levantar-taca-2", "levantar-taca-2"},
    {"levantar-taca-3", "levantar-taca-3"},
    {"levantar-taca-4", "levantar-taca-4"},
    {"perfilado", "perfilado"},
    {"perfilado2", "perfilado2"},
    {"perfilado3", "perfilado3"},
    {"abaixado-direita", "abaixado-direita"},
    {"abaixado-centro", "abaixado-centro"},
    {"abaixado-esquerda", "abaixado-esquerda"},
};

TEST(FootballerAnimator, EveryGameTriggerLeadsToItsClip) {
  for (const auto& c : kTriggerTable) {
    SCOPED_TRACE(c.trigger);
    Rig rig;
    ASSERT_EQ(rig.animator->CurrentClipName(), "Parado");
    rig.Fire(c.trigger);
    EXPECT_EQ(rig.animator->CurrentClipName(), c.clip);
    EXPECT_FALSE(rig.animator->IsTriggerSet(c.trigger)) << "the transition consumes its trigger";
  }
  Rig rig;
  rig.Fire("run");
  rig.Frames(30);
  rig.Fire("idle");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Parado");
}

TEST(RefereeAnimator, StandsRunsAndSignals) {
  Rig rig("referee");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Parado");
  rig.Fire("run");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Correndo");
  rig.Fire("idle");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Parado");
  // The referee fires idle or run every frame; a whistle still plays out.
  rig.Fire("whistle");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Apito");
  for (int i = 0; i < 20; ++i) rig.Fire("run");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Apito");
  rig.Frames(60);
  rig.Fire("run");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Correndo");
}

// The kick clips hold a footballer still for exactly their length, and the dives keep a
// goalkeeper's stance trigger off for theirs; then each clip hands over by itself.
struct ExitCase {
  const char* trigger;
  const char* clip;
  float length;
  const char* next;
};

TEST(FootballerAnimator, OneShotClipsLastTheirLengthThenMoveOn) {
  const ExitCase cases[] = {
      {"pass", "Passe", 0.5f, "Parado"},
      {"shoot", "Chute", 0.65f, "Parado"},
      {"tackle", "Carrinho", 0.8f, "Correndo"},
      {"tackled", "Derrubado", 1.0f, "Parado"},
      {"goalkeeper-jump-right", "Pulo Direita", 1.1f, "Goleiro Parado"},
      {"goalkeeper-jump-left", "Pulo Esquerda", 1.1f, "Goleiro Parado"},
      {"goalkeeper-jump-up", "Pulo Cima", 0.8f, "Goleiro Parado"},
      {"goalkeeper-flatten", "Goleiro Abafa", 0.9f, "Goleiro Parado"},
      {"goalkeeper-launch-ball", "Goleiro Lanca", 0.9f, "Goleiro Parado"},
      {"lateral-cobra", "Lateral Cobranca", 0.8f, "Parado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    Rig rig;
    rig.Fire(c.trigger);
    ASSERT_EQ(rig.animator->CurrentClipName(), c.clip);
    EXPECT_FLOAT_EQ(rig.animator->CurrentClipLength(), c.length);
    float held = kFrame + rig.RunUntilClipChanges(5.f);
    EXPECT_NEAR(held, c.length, kFrame + 1e-4f);
    EXPECT_EQ(rig.animator->CurrentClipName(), c.next);
  }
}

TEST(FootballerAnimator, HoldingClipsStayUntilTheNextTrigger) {
  for (const char* trigger : {"goalkeeper-defends", "suffering", "celebrate-3", "levantar-taca-0"}) {
    SCOPED_TRACE(trigger);
    Rig rig;
    rig.Fire(trigger);
    std::string clip(rig.animator->CurrentClipName());
    rig.Frames(600);
    EXPECT_EQ(rig.animator->CurrentClipName(), clip);
    EXPECT_FLOAT_EQ(rig.animator->CurrentClipTime(), rig.animator->CurrentClipLength());
    rig.Fire("idle");
    EXPECT_EQ(rig.animator->CurrentClipName(), "Parado");
  }
  // The caught ball is thrown from the hold.
  Rig rig;
  rig.Fire("goalkeeper-defends");
  rig.Frames(120);
  rig.Fire("goalkeeper-launch-ball");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Goleiro Lanca");
}

TEST(FootballerAnimator, TriggerWaitsUntilConsumedAndResetClearsIt) {
  Rig rig;
  rig.Fire("shoot");
  // Running is not taken while the kick plays: the request waits.
  rig.Fire("run");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Chute");
  EXPECT_TRUE(rig.animator->IsTriggerSet("run"));
  float held = 2 * kFrame + rig.RunUntilClipChanges(2.f);
  EXPECT_NEAR(held, 0.65f, kFrame + 1e-4f);
  EXPECT_EQ(rig.animator->CurrentClipName(), "Correndo") << "taken the moment the kick ends";
  EXPECT_FALSE(rig.animator->IsTriggerSet("run"));

  Rig reset;
  reset.Fire("shoot");
  reset.Fire("run");
  reset.animator->ResetTrigger("run");
  EXPECT_FALSE(reset.animator->IsTriggerSet("run"));
  reset.RunUntilClipChanges(2.f);
  reset.Frames(10);
  EXPECT_EQ(reset.animator->CurrentClipName(), "Parado");
}

TEST(FootballerAnimator, RepeatedLocomotionTriggersDoNotRestartOrLinger) {
  Rig rig;
  rig.Fire("run");
  rig.Frames(10);
  float t = rig.animator->CurrentClipTime();
  // The footballer fires "run" every frame it moves: the cycle carries on.
  rig.Fire("run");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Correndo");
  EXPECT_NEAR(rig.animator->CurrentClipTime(), t + kFrame, 1e-4f);
  EXPECT_FALSE(rig.animator->IsTriggerSet("run"));
  // A run request fired in the same frame as a reaction does not cut the reaction short.
  rig.animator->SetTrigger("run");
  rig.animator->SetTrigger("suffering");
  rig.Frames(1);
  EXPECT_EQ(rig.animator->CurrentClipName(), "Sofrendo");
  rig.Frames(120);
  EXPECT_EQ(rig.animator->CurrentClipName(), "Sofrendo");
}

// A trigger handle acts as its name does, and follows the Animator to another controller.
TEST(FootballerAnimator, TriggerHandlesActAsTheirNamesAcrossControllers) {
  Rig rig;
  Animator::TriggerRef run{"run"}, shoot{"shoot"}, moonwalk{"moonwalk-handle"};
  rig.animator->SetTrigger(shoot);
  rig.Frames(1);
  EXPECT_EQ(rig.animator->CurrentClipName(), "Chute");
  rig.animator->SetTrigger(run);  // waits for the kick, as by name
  EXPECT_TRUE(rig.animator->IsTriggerSet("run"));
  rig.animator->ResetTrigger(run);
  EXPECT_FALSE(rig.animator->IsTriggerSet("run"));
  EXPECT_TRUE(rig.animator->WasTriggerFired("shoot"));

  // The referee's controller numbers its triggers otherwise; the handle looks again.
  rig.animator->controllerName = "referee";
  rig.animator->SetTrigger(run);
  const AnimatorController* referee = rig.animator->controller();
  ASSERT_NE(referee, nullptr);
  EXPECT_EQ(run.controller, referee);
  EXPECT_EQ(run.index, referee->FindTrigger("run"));
  const int running = referee->TargetOf("run", referee->entryState());
  ASSERT_GE(running, 0);
  rig.Frames(1);
  EXPECT_EQ(rig.animator->CurrentStateName(), referee->state(running).name);

  Log::Capture log;
  for (int i = 0; i < 3; ++i) rig.animator->SetTrigger(moonwalk);
  int lines = 0;
  for (const auto& l : log.Lines()) lines += l.find("moonwalk-handle") != std::string::npos;
  EXPECT_EQ(lines, 1) << "an unknown trigger is reported once, by handle too";
}

TEST(FootballerAnimator, KickTriggerRestartsARunningKick) {
  Rig rig;
  rig.Fire("pass");
  rig.Frames(15);
  ASSERT_GT(rig.animator->CurrentClipTime(), 0.2f);
  rig.Fire("pass");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Passe");
  EXPECT_LT(rig.animator->CurrentClipTime(), 2 * kFrame);
}

TEST(FootballerAnimator, CrossFadeReportsTheDestinationClip) {
  Rig rig;
  rig.animator->SetTrigger("run");
  rig.Frames(1);
  EXPECT_TRUE(rig.animator->IsInTransition());
  EXPECT_EQ(rig.animator->CurrentClipName(), "Correndo");
  EXPECT_EQ(rig.animator->CurrentStateName(), "Correndo");
  rig.Frames(12);  // the run fade is 0.15 s
  EXPECT_FALSE(rig.animator->IsInTransition());
  EXPECT_FLOAT_EQ(rig.animator->TransitionProgress(), 1.f);
}

TEST(FootballerAnimator, TimeScaleZeroFreezesClipsAndTriggers) {
  Rig rig;
  rig.Fire("shoot");
  rig.Frames(5);
  float t = rig.animator->CurrentClipTime();
  Time::timeScale = 0.f;
  rig.animator->SetTrigger("tackled");
  rig.Frames(200);
  EXPECT_EQ(rig.animator->CurrentClipName(), "Chute");
  EXPECT_FLOAT_EQ(rig.animator->CurrentClipTime(), t);
  Time::timeScale = 0.65f;
  rig.Frames(1);
  EXPECT_EQ(rig.animator->CurrentClipName(), "Derrubado");
  // The game runs at 0.65: a clip lasts its length in scaled seconds.
  float held = kFrame * 0.65f + [&] {
    float real = 0.f;
    while (rig.animator->CurrentClipName() == "Derrubado" && real < 5.f) {
      rig.scene.Tick(kFrame);
      real += kFrame;
    }
    return real * 0.65f;
  }();
  EXPECT_NEAR(held, 1.0f, kFrame);
  Time::Reset();

  // The Animator's own speed scales on top: at 2 a pass holds for half its length.
  Rig fast;
  fast.animator->speed = 2.f;
  fast.Fire("pass");
  EXPECT_NEAR(kFrame + fast.RunUntilClipChanges(2.f), 0.25f, kFrame + 1e-4f);
}

TEST(FootballerAnimator, ReEnablingStartsOverFromStanding) {
  Rig rig;
  rig.Fire("celebrate-2");
  rig.animator->gameObject->SetActive(false);
  rig.animator->gameObject->SetActive(true);
  EXPECT_EQ(rig.animator->CurrentClipName(), "Parado");
  EXPECT_FLOAT_EQ(rig.animator->CurrentClipTime(), 0.f);
}

TEST(FootballerAnimator, ClonesShareTheParsedController) {
  Rig rig;
  // A template kept inactive, as the character templates are, clones into a standing model.
  GameObject* tpl = rig.scene.CreateObject("template");
  tpl->AddComponent<Animator>();
  tpl->SetActive(false);
  GameObject* dressed = rig.scene.Instantiate(*tpl);
  EXPECT_EQ(dressed->GetComponent<Animator>()->CurrentClipName(), "Parado");

  GameObject* copy = rig.scene.Instantiate(*rig.animator->gameObject);
  auto* cloned = copy->GetComponent<Animator>();
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->controller(), rig.animator->controller());
  EXPECT_EQ(AnimatorController::Get("footballer"), rig.animator->controller());
  cloned->SetTrigger("run");
  rig.Frames(1);
  EXPECT_EQ(cloned->CurrentClipName(), "Correndo");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Parado");
}

TEST(FootballerAnimator, RecordsFiredTriggersInOrder) {
  Rig rig;
  std::vector<std::string> heard;
  Animator::SetTriggerListener([&](const Animator& a, std::string_view t) {
    if (&a == rig.animator) heard.emplace_back(t);
  });
  for (int i = 0; i < Animator::kTriggerHistory + 3; ++i) rig.animator->SetTrigger(i % 2 ? "run" : "idle");
  rig.animator->SetTrigger("celebrate-4");
  Animator::SetTriggerListener({});
  rig.animator->SetTrigger("pass");  // after the listener is gone

  EXPECT_EQ(heard.size(), static_cast<size_t>(Animator::kTriggerHistory + 4));
  EXPECT_EQ(heard.back(), "celebrate-4");
  ASSERT_EQ(rig.animator->triggerHistoryCount(), Animator::kTriggerHistory);
  EXPECT_EQ(rig.animator->triggerHistory(Animator::kTriggerHistory - 1), "pass");
  EXPECT_EQ(rig.animator->triggerHistory(Animator::kTriggerHistory - 2), "celebrate-4");
  EXPECT_EQ(rig.animator->triggerHistory(Animator::kTriggerHistory - 3), "idle");  // i = 18
  EXPECT_TRUE(rig.animator->WasTriggerFired("celebrate-4"));
  EXPECT_FALSE(rig.animator->WasTriggerFired("shoot"));
  // A name by handle is kept as it is; a name from a buffer the caller reuses is copied.
  Animator::TriggerRef shoot{"shoot"};
  rig.animator->SetTrigger(shoot);
  std::string reused = "tackle";
  rig.animator->SetTrigger(reused);
  reused = "xxxxxx";
  EXPECT_EQ(rig.animator->triggerHistory(Animator::kTriggerHistory - 2), "shoot");
  EXPECT_EQ(rig.animator->triggerHistory(Animator::kTriggerHistory - 1), "tackle");
  rig.animator->ClearTriggerHistory();
  EXPECT_EQ(rig.animator->triggerHistoryCount(), 0);
}

TEST(FootballerAnimator, UnknownTriggerIsLoggedOnceAndChangesNothing) {
  Rig rig;
  Log::Capture log;
  for (int i = 0; i < 5; ++i) rig.Fire("moonwalk");
  EXPECT_EQ(rig.animator->CurrentClipName(), "Parado");
  EXPECT_TRUE(rig.animator->WasTriggerFired("moonwalk"));
  int lines = 0;
  for (const auto& l : log.Lines()) lines += l.find("moonwalk") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(AnimatorController, UnusableNamesAndFilesGiveNoController) {
  Log::Capture log;
  for (const char* name : {"../footballer", "foot/baller", "", "no-such-controller"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(AnimatorController::Get(name), nullptr);
  }
  EXPECT_TRUE(log.Contains("not a controller name"));
  EXPECT_TRUE(log.Contains("no-such-controller"));
  // An Animator without a controller reports no clip and stays harmless.
  Rig rig("no-such-controller");
  rig.Fire("run");
  EXPECT_EQ(rig.animator->CurrentClipName(), "");
  Pose p;
  rig.animator->SamplePose(p);
  EXPECT_EQ(p.rootOffset, Vec3(0.f));
}

// Small hand-written controllers for the rules the shipped data happens not to show.
const char* kTinyClips = R"("clips": [
    { "name": "a", "length": 1.0, "loop": true, "grounded": false,
      "keys": [ { "t": 0, "bones": { "head": [0, 0, 0] } }, { "t": 0.5, "bones": { "head": [40, 0, 0] } } ] },
    { "name": "b", "length": 0.4, "grounded": false,
      "keys": [ { "t": 0, "bones": { "head": [-40, 0, 0] } }, { "t": 0.4, "bones": { "head": [-40, 0, 0] } } ] } ])";

TEST(AnimatorController, RejectsDamagedDataWithAReason) {
  struct Bad {
    std::string body;
    const char* reason;
  };
  std::string clips = kTinyClips;
  const Bad cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{", "not valid JSON"},
      {R"({"entry": "A", )" + clips + R"(, "states": [{"name": "A", "clip": "zzz"}], "transitions": []})", "no clip"},
      {R"({"entry": "Q", )" + clips + R"(, "states": [{"name": "A", "clip": "a"}], "transitions": []})",
       "\"entry\" names no state"},
      {R"({"entry": "A", )" + clips +
           R"(, "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b", "exit": "C"}], "transitions": []})",
       "\"exit\" names no state"},
      {R"({"entry": "A", )" + clips +
           R"(, "states": [{"name": "A", "clip": "a"}], "transitions": [{"trigger": "x", "to": "A", "clears": ["y"]}]})",
       "unknown trigger"},
      {R"({"entry": "A", "clips": [{"name": "a", "length": 1, "keys": [{"t": 0, "bones": {"tail": [1, 2, 3]}}]}],
           "states": [{"name": "A"}], "transitions": []})",
       "unknown bone"},
      {R"({"entry": "A", "clips": [{"name": "a", "length": 1, "keys": [{"t": 0}, {"t": 0.5}, {"t": 0.2}]}],
           "states": [{"name": "A"}], "transitions": []})",
       "times must increase"},
      {R"({"entry": "A", "clips": [{"name": "a", "length": -1, "keys": [{"t": 0}]}],
           "states": [{"name": "A"}], "transitions": []})",
       "\"length\""},
      {R"({"entry": "A", "clips": [{"name": "a", "length": 1, "keys": [{"t": 0, "bones": {"head": [1, 2]}}]}],
           "states": [{"name": "A"}], "transitions": []})",
       "three numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::string error;
    EXPECT_EQ(AnimatorController::Parse("bad", c.body, error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A wrong optional value does not cost the figures their animation: the controller is
// kept with that value's default, and the note names the key's path.
TEST(AnimatorController, WrongOptionalValuesAreNotedAndDefaulted) {
  const std::string text = R"({"entry": "A", )" + std::string(kTinyClips) + R"(,
    "states": [{"name": "A", "clip": "a", "speed": "fast"}, {"name": "B", "clip": "b", "exitFade": 7, "hold": 1}],
    "transitions": [{"trigger": "toB", "to": "B", "fade": -2, "restart": "yes"}]})";
  std::string error;
  DataLog notes("tiny.json");
  auto parsed = AnimatorController::Parse("tiny-defaults", text, error, &notes);
  ASSERT_NE(parsed, nullptr) << error;
  EXPECT_FLOAT_EQ(parsed->state(0).speed, 1.f);
  EXPECT_FLOAT_EQ(parsed->state(1).exitFade, kDefaultFade);
  EXPECT_FALSE(parsed->state(1).hold);
  EXPECT_FLOAT_EQ(parsed->transitions()[0].fade, kDefaultFade);
  EXPECT_FALSE(parsed->transitions()[0].restart);
  const std::vector<std::string> expected = {"tiny.json: states[0] (A).speed: is a text", "states[1] (B).hold: is an integer",
                                             "states[1] (B).exitFade: out of range", "transitions[0].fade: out of range",
                                             "transitions[0].restart: is a text"};
  ASSERT_EQ(notes.lines().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NE(notes.lines()[i].find(expected[i]), std::string::npos) << notes.lines()[i];
}

TEST(AnimatorController, TransitionsFollowSourcesOrderAndExceptions) {
  std::string text = R"({"entry": "A", )" + std::string(kTinyClips) + R"(,
    "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b", "exit": "A", "exitFade": 0},
               {"name": "C", "clip": "a"}],
    "transitions": [
      {"trigger": "toB", "to": "B", "fade": 0},
      {"trigger": "toC", "to": "C", "from": ["B"], "fade": 0},
      {"trigger": "back", "to": "A", "except": "busy", "fade": 0.1}],
    "sets": {"busy": ["B"]}})";
  std::string error;
  auto parsed = AnimatorController::Parse("tiny-rules", text, error);
  ASSERT_NE(parsed, nullptr) << error;
  AnimatorController::Register(std::move(parsed));
  Rig rig("tiny-rules");
  // "toC" is only taken from B: from A it waits.
  rig.Fire("toC");
  EXPECT_EQ(rig.animator->CurrentStateName(), "A");
  EXPECT_TRUE(rig.animator->IsTriggerSet("toC"));
  rig.Fire("toB");
  EXPECT_EQ(rig.animator->CurrentStateName(), "B");
  rig.Frames(1);  // the waiting "toC" is taken from B
  EXPECT_EQ(rig.animator->CurrentStateName(), "C");
  // "back" is not taken from B, the busy state; B's own exit brings it back instead.
  rig.Fire("back");
  EXPECT_EQ(rig.animator->CurrentStateName(), "A");
  rig.Fire("toB");
  rig.Fire("back");
  EXPECT_EQ(rig.animator->CurrentStateName(), "B");
  EXPECT_EQ(rig.animator->controller()->TargetOf("back", rig.animator->controller()->FindState("B")), -1);
}

// Triggers fired together act in the order of their transitions, one transition a frame: a
// request for the state already playing is used up on the way, a trigger's first transition
// from the state is the one it takes, and the others wait for the next frame.
TEST(AnimatorController, TriggersFiredTogetherActInTransitionOrder) {
  std::string text = R"({"entry": "A", )" + std::string(kTinyClips) + R"(,
    "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "a"}, {"name": "C", "clip": "a"}],
    "transitions": [
      {"trigger": "stay", "to": "A", "from": ["A"], "fade": 0},
      {"trigger": "toC", "to": "C", "fade": 0},
      {"trigger": "toB", "to": "B", "fade": 0},
      {"trigger": "toC", "to": "B", "from": ["A"], "fade": 0}]})";
  std::string error;
  auto parsed = AnimatorController::Parse("tiny-order", text, error);
  ASSERT_NE(parsed, nullptr) << error;
  AnimatorController::Register(std::move(parsed));
  Rig rig("tiny-order");
  rig.animator->SetTrigger("toB");
  rig.animator->SetTrigger("stay");
  rig.animator->SetTrigger("toC");
  rig.Frames(1);
  EXPECT_EQ(rig.animator->CurrentStateName(), "C");
  EXPECT_FALSE(rig.animator->IsTriggerSet("stay")) << "already in A: used up";
  EXPECT_FALSE(rig.animator->IsTriggerSet("toC"));
  EXPECT_TRUE(rig.animator->IsTriggerSet("toB")) << "waits for the next frame";
  rig.Frames(1);
  EXPECT_EQ(rig.animator->CurrentStateName(), "B");
  rig.animator->SetTrigger("stay");  // no transition from B listens to it: it waits
  rig.Frames(2);
  EXPECT_EQ(rig.animator->CurrentStateName(), "B");
  EXPECT_TRUE(rig.animator->IsTriggerSet("stay"));
}

// The bound controller is compared with controllerName on every call: names that differ
// in one byte anywhere, at any length, must still switch controllers.
TEST(AnimatorController, ANameChangedInAnyOneByteRebinds) {
  const char* kPairs[][2] = {
      {"ctl-a", "ctl-b"},                                  // short
      {"ctl-a-01", "ctl-b-01"},                            // eight bytes, first half
      {"ctl-name-x-01", "ctl-name-y-01"},                  // between the two eight-byte words
      {"ctl-sixteen-b-01", "ctl-sixteen-b-02"},            // sixteen, last byte
      {"ctl-longer-than-sixteen-1", "ctl-longer-than-sixteen-2"},
  };
  for (const auto& pair : kPairs) {
    for (const char* name : pair) {
      std::string text = R"({"entry": ")" + std::string(name) + R"(", )" + std::string(kTinyClips) +
                         R"(, "states": [{"name": ")" + name + R"(", "clip": "a"}], "transitions": []})";
      std::string error;
      auto parsed = AnimatorController::Parse(name, text, error);
      ASSERT_NE(parsed, nullptr) << error;
      AnimatorController::Register(std::move(parsed));
    }
    Rig rig(pair[0]);
    EXPECT_EQ(rig.animator->CurrentStateName(), pair[0]);
    rig.animator->controllerName = pair[1];
    EXPECT_EQ(rig.animator->CurrentStateName(), pair[1]) << pair[0] << " -> " << pair[1];
    EXPECT_EQ(rig.animator->controller()->name(), pair[1]);
  }
}

}  // namespace
