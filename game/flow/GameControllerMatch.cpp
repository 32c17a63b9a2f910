// GameController: the frame of a match. The intro dresses and lines up both sides and
// hands control to the user, the clock ticks every 0.22 scaled seconds and ends each half
// only with the ball near the centre, half time waits for the user, full time goes back to
// the menu. All waits are scaled, so pause (time scale 0) freezes the whole frame.
#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Slider.h"
#include "game/ads/InterstitialHolder.h"
#include "game/difficulty/Difficulty.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/lang/TextTable.h"
#include "game/lang/ads_game.h"
#include "game/match/MatchController.h"
#include "game/match/RefereeController.h"
#include "game/players/PlayerController.h"
#include "game/tournament/TournamentStore.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace game {

namespace {

using engine::Vec3;

// Camera views of the intro and the halves (see SmoothFollow).
constexpr int32_t kViewIntroStart = 9;
constexpr int32_t kViewKickOffWide = 6;
constexpr int32_t kViewKickOffClose = 7;

constexpr float kCrowdIntroVolume = 0.2f;

// The intro's two skips: the first to the line-up, the second to kick-off.
constexpr int32_t kSkipToLineUp = 1;
constexpr int32_t kSkipToKickOff = 2;
// A step the player has skipped past still shows, this long at most.
constexpr double kSkippedStep = 0.1;

// One wait of the intro, in scaled seconds like engine::Wait, cut short once the player
// has skipped past its phase (also while it runs). Polled once a frame.
struct IntroWait {
  IntroWait(float seconds, int32_t phase) : start(engine::Time::time), seconds(seconds), phase(phase) {}
  bool Pending(int32_t skips) const {
    const double limit = skips >= phase ? std::min<double>(seconds, kSkippedStep) : seconds;
    return engine::Time::time - start < limit;
  }
  double start;
  float seconds;
  int32_t phase;
};

void SetPlayersActive(MatchController* mc, bool on) {
  if (!mc) return;
  for (int side = 0; side < 2; ++side)
    for (PlayerController* p : mc->TeamPlayers(side == 0))
      if (p) p->gameObject->SetActive(on);
}

std::string_view IntText(int value, char (&buf)[16]) {
  const int n = std::snprintf(buf, sizeof buf, "%d", value);
  return std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

std::string_view GameController::ClockText(int32_t elapsedSeconds, char (&buf)[16]) {
  const int minutes = elapsedSeconds / 60;
  const int seconds = elapsedSeconds % 60;
  const int n = std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
  return std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

bool GameController::HalfMayEnd(const Vec3& ball, bool isGoalScored) {
  return !isGoalScored && glm::length(ball) < kHalfEndCentreDistance;
}

bool GameController::GoesToPenalties(int32_t half, int32_t home, int32_t away, int32_t matchType,
                                     int32_t tournamentMatchID, bool cupConfiguration) {
  if (half != 2 || home != away) return false;
  if (matchType == 0) return true;
  return cupConfiguration && tournamentMatchID >= kFirstKnockoutMatch;
}

std::string_view GameController::TournamentCaption(std::string_view language) {
  const ads_game::SystemChoice choice = ads_game::ForSystemLanguage(language);
  return TextTable::Shipped()->Text("TournamentMatch", choice.apply ? choice.language : Language::English);
}

void GameController::KickOff(GUIManager* gui, MatchController* mc) {
  StartSequence(TimerRun(), "TimerRun");
  if (gui) gui->EnablePanel(kPanelMatchControls);
  engine::Joystick::SwitchIn(scene(), true);
  if (mc) {
    mc->PlayingMatch = true;
    mc->UpdateSelectedPlayer(false);
  }
}

engine::Sequence GameController::MatchIntro() {
  if (!guiManager) guiManager = GUIManager::instance;
  if (!matchController) matchController = MatchController::instance;
  GUIManager* gui = guiManager;
  MatchController* mc = matchController;
  if (mc) mc->Statistics.Reset();  // a new match's figures
  IntroSkips = 0;
  SmoothFollow* camera = cameraSmoothFollow;
  engine::AudioSource* music = AudioSources.size() > kSoundMenuMusic ? AudioSources[kSoundMenuMusic] : nullptr;
  engine::AudioSource* crowd = AudioSources.size() > kSoundCrowd ? AudioSources[kSoundCrowd] : nullptr;
  // The line-up referee figures share one parent, shown and hidden as one.
  engine::GameObject* refereeFigures = nullptr;
  if (!RefereePerfilados.empty() && RefereePerfilados[0] && RefereePerfilados[0]->transform.parent())
    refereeFigures = RefereePerfilados[0]->transform.parent()->gameObject;

  // 1. Set up.
  GenerateFootballerModels();
  SetPlayersActive(mc, true);
  if (camera) camera->positionID = kViewIntroStart;
  if (mc) {
    mc->FirstShootOK = false;
    if (mc->CelebrationScenaryObject) mc->CelebrationScenaryObject->SetActive(false);
    mc->IsGoalkeeperBall = false;
  }
  if (gui) {
    for (int i = 0; i < 3; ++i)
      if (engine::Slider* slider = gui->SliderAt(i)) slider->value = 0.5f;
    if (engine::GameObject* mirrored = gui->ObjectAt(kObjectMirrored)) {
      const bool home = mc ? mc->IsPlayerHome : true;
      mirrored->transform.SetLocalScale(Vec3(home ? 1.f : -1.f, 1.f, 1.f));
    }
    if (CurrentMatchType == 1)
      gui->UpdateLabelText(kLabelMatchType, TextTable::Get("TournamentMatch"));
  }
  if (crowd) {
    crowd->volume = kCrowdIntroVolume;
    crowd->Play();
  }
  PlayerCustomization();
  if (refereeFigures) refereeFigures->SetActive(true);
  PoseInit(0);
  if (gui) {
    for (int id : kImagesHomeLogo) ApplyTeamLogo(gui->ImageAt(id), CurrentHomeTeamID);
    for (int id : kImagesAwayLogo) ApplyTeamLogo(gui->ImageAt(id), CurrentAwayTeamID);
    const std::string home = TeamDisplayName(CurrentHomeTeamID);
    const std::string away = TeamDisplayName(CurrentAwayTeamID);
    gui->UpdateLabelText(kLabelIntroHome, home);
    gui->UpdateLabelText(kLabelBoardHomeName, home);
    gui->UpdateLabelText(kLabelIntroAway, away);
    gui->UpdateLabelText(kLabelBoardAwayName, away);
    char buf[16];
    gui->UpdateLabelText(kLabelHalf, IntText(MatchHalf, buf));
    UpdateScoreBoard();
    gui->UpdateLabelText(kLabelClock, "00:00");
    // The curtain covers the rearranged pitch until the intro panel is up. The menus the
    // intro clears go at once: fading out under the intro's translucent panel they would
    // be seen through it, the two layouts drawn over each other.
    gui->EnablePanel(kPanelCurtain);
    const std::vector<int> cleared = gui->activePanels;
    gui->DisableActivePanels(kPanelCurtain);
    for (int id : cleared)
      if (engine::PanelAnimator* panel = id != kPanelCurtain ? gui->PanelAt(id) : nullptr) panel->SnapTo(false);
    gui->EnablePanel(kPanelIntro);
  }
  for (IntroWait w(1.f, kSkipToLineUp); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  // 2-5. The intro panel, then the camera's pan over the line-up.
  if (gui) gui->DisablePanel(kPanelCurtain);
  for (IntroWait w(2.f, kSkipToLineUp); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  if (gui) gui->DisablePanel(kPanelIntro);
  for (IntroWait w(2.5f, kSkipToLineUp); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  if (camera) {
    camera->SetInitialPositionByID(SmoothFollow::kIntroPanAnchor);
    camera->positionID = SmoothFollow::kViewIntroPan;
  }
  for (IntroWait w(6.f, kSkipToKickOff); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  if (gui) gui->EnablePanel(kPanelCurtain);
  for (IntroWait w(0.5f, kSkipToKickOff); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  // 6. Behind the curtain: line-up figures away, referee and kick-off in place.
  if (gui) gui->DisablePanel(kPanelCurtain);
  if (refereeFigures) refereeFigures->SetActive(false);
  if (RefereeParent) RefereeParent->SetActive(true);
  if (mc) mc->ResetPlayers(true);
  if (camera) camera->positionID = kViewKickOffWide;
  for (IntroWait w(2.f, kSkipToKickOff); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  if (camera) camera->positionID = kViewKickOffClose;
  for (IntroWait w(0.5f, kSkipToKickOff); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  // 8-12. The crowd swells while the menu music fades out.
  static constexpr float kCrowdFade[] = {0.3f, 0.4f, 0.5f};
  static constexpr float kMusicFade[] = {0.8f, 0.6f, 0.4f, 0.2f};
  for (int step = 0; step < 4; ++step) {
    if (crowd && step < 3) {
      crowd->volume = kCrowdFade[step];
      crowd->ApplyVolume();
    }
    if (music) {
      music->volume = kMusicFade[step];
      music->ApplyVolume();
    }
    for (IntroWait w(0.25f, kSkipToKickOff); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  }
  if (music) {
    music->Stop();
    music->volume = 1.f;
  }
  for (IntroWait w(0.25f, kSkipToKickOff); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  if (camera) {
    camera->positionID = SmoothFollow::kViewFollow;
    camera->transform->SetPosition(camera->initialPosition);
  }
  for (IntroWait w(0.75f, kSkipToKickOff); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  PlaySound(kSoundWhistleStart);
  if (gui) gui->EnablePanel(kPanelScoreboard);
  for (IntroWait w(1.f, kSkipToKickOff); w.Pending(IntroSkips);) co_await engine::NextFrame{};
  // 15. Kick-off.
  KickOff(gui, mc);
  matchInit = false;
}

void GameController::SkipIntro() {
  // Only while the intro runs and not while it is paused (the press that resumes is not a skip).
  if (!matchInit || engine::Time::timeScale == 0.f || IntroSkips >= kSkipToKickOff) return;
  ++IntroSkips;
}

engine::Sequence GameController::TimerRun() {
  MatchController* mc = matchController ? matchController : MatchController::instance;
  const bool capped = MatchTimer <= kAddedTimeCap;
  if (!capped && (!mc || (!mc->IsBallExit && !mc->IsGoalScored))) MatchTimer -= kClockStep;
  MatchTimerCorrected = kHalfSeconds - MatchTimer;
  // Normal and Hard put more live play into the same 45 displayed minutes.
  co_await engine::Wait{kClockTickWait * Difficulty::Rules().clockPace};
  if (MatchTimer >= kAddedTimeFrom) {
    char buf[16];
    if (guiManager) guiManager->UpdateLabelText(kLabelClock, ClockText(MatchTimerCorrected, buf));
    StartSequence(TimerRun(), "TimerRun");
    co_return;
  }
  // Added time: the label keeps 45:00 until the ball comes near the centre.
  const Vec3 ball = mc ? mc->BallPosition() : Vec3(0.f);
  const bool stoppage = mc && (mc->IsGoalScored || mc->IsBallExit || mc->IsGoalkeeperBall);
  if (!HalfMayEnd(ball, mc && mc->IsGoalScored) && !(MatchTimer <= kAddedTimeCap && !stoppage)) {
    StartSequence(TimerRun(), "TimerRun");
    co_return;
  }
  HalfEndBallPosition = ball;
  if (mc && GoesToPenalties(MatchHalf, HomeScore, AwayScore, CurrentMatchType, TournamentMatchID,
                            IsCupConfiguration()))
    mc->StartSequence(mc->PenaltyInit(), "PenaltyInit");
  else
    StartSequence(EndHalf(), "EndHalf");
}

engine::Sequence GameController::EndHalf() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  MatchController* mc = matchController ? matchController : MatchController::instance;
  SmoothFollow* camera = cameraSmoothFollow;
  auto setObject = [gui](int id, bool on) {
    if (engine::GameObject* o = gui ? gui->ObjectAt(id) : nullptr) o->SetActive(on);
  };
  PlaySound(kSoundWhistleEnd);
  if (gui) gui->DisablePanel(kPanelMatchControls);
  engine::Joystick::SwitchIn(scene(), false);
  if (mc) {
    mc->PlayingMatch = false;
    mc->StopBall();
    if (mc->BallTransform) mc->BallTransform->SetPosition(Vec3(0.f, 0.5f, 0.f));
  }
  const bool firstHalf = MatchHalf == 1;
  if (firstHalf) {
    if (gui) gui->UpdateLabelText(kLabelResultCaption, TextTable::Get("HalfTime"));
    if (mc) mc->GoToBanch = true;
    setObject(kObjectPenaltyRow, false);
  } else {
    if (gui) gui->UpdateLabelText(kLabelResultCaption, TextTable::Get("FullTime"));
    if (mc) mc->GoToExit = true;
    if (mc && mc->IsPenaltyShooting) {
      setObject(kObjectPenaltyRow, true);
      char buf[16];
      if (gui) {
        gui->UpdateLabelText(kLabelPenaltyHome, IntText(HomePenaltyScore, buf));
        gui->UpdateLabelText(kLabelPenaltyAway, IntText(AwayPenaltyScore, buf));
      }
    } else {
      setObject(kObjectPenaltyRow, false);
    }
  }
  if (gui) {
    char buf[16];
    gui->UpdateLabelText(kLabelResultHome, IntText(HomeScore, buf));
    gui->UpdateLabelText(kLabelResultAway, IntText(AwayScore, buf));
    gui->DisablePanel(kPanelScoreboard);
    gui->EnablePanel(kPanelResult);
  }
  if (mc) {
    mc->HideGoalBanner();  // a goal in the half's last moment: the result panel tells it now
    mc->ShowStatistics(true);  // the match's figures so far, and who scored
    mc->ShowScorers();
  }
  co_await engine::Wait{1.f};
  if (gui) gui->DisablePanel(kPanelCurtain);
  if (camera) camera->positionID = kViewKickOffClose;
  if (scene()) ShowInterstitialAdvert(*scene());
  if (firstHalf) {
    setObject(kObjectSecondHalf, true);
    if (camera) {
      camera->positionID = SmoothFollow::kViewFollow;
      camera->transform->SetPosition(camera->initialPosition);
    }
    awaitingSecondHalf_ = true;
    co_return;
  }
  co_await engine::Wait{3.f};
  if (gui) gui->DisablePanel(kPanelResult);
  if (mc) mc->GoToExit = false;
  if (gui) gui->EnablePanel(kPanelCurtain);
  co_await engine::Wait{1.f};
  if (CurrentMatchType == 1) {
    // Tournament full time: the result is saved and the rest of the round simulated in
    // this one frame, so the settings file never holds half a round.
    SaveTournamentResult(GetCurrentRound());
    UpdateLeaderboardMatches();
    if (IsCupConfiguration() && GetWinnerTeamID(tournament::kFinalMatch) == TournamentTeamID) {
      StartSequence(ChampionSequence(), "ChampionSequence");
      co_return;
    }
    if (gui) gui->EnablePanel(kPanelMenuBackdrop);
    StartSequence(ContinueTournamentSequence(), "ContinueTournament");
    PlaySound(kSoundMenuMusic);
    if (AudioSources.size() > kSoundCrowd && AudioSources[kSoundCrowd]) AudioSources[kSoundCrowd]->Stop();
    FinishMatch();
    co_return;
  }
  if (gui) gui->EnablePanel(kPanelMenuBackdrop);
  co_await engine::Wait{1.f};
  PlaySound(kSoundMenuMusic);
  if (AudioSources.size() > kSoundCrowd && AudioSources[kSoundCrowd]) AudioSources[kSoundCrowd]->Stop();
  if (gui) {
    gui->EnablePanel(kPanelQuickMatchMenu);
    // The menu lies over the stadium and the kit previews: the curtain goes again.
    gui->DisablePanel(kPanelCurtain);
  }
  FinishMatch();
}

void GameController::FinishMatch() {
  MatchController* mc = matchController ? matchController : MatchController::instance;
  if (mc) mc->IsPenaltyShooting = false;
  SetPlayersActive(mc, false);
  if (RefereeParent) RefereeParent->SetActive(false);
  if (SmoothFollow* camera = cameraSmoothFollow) {
    camera->positionID = SmoothFollow::kViewFollow;
    camera->transform->SetPosition(camera->initialPosition);
  }
  ++CompletedMatches;
}

void GameController::StartSecondHalf() {
  // The control is only shown at half time; a second press (or a stray binding) must not
  // start a second clock.
  if (!awaitingSecondHalf_) return;
  awaitingSecondHalf_ = false;
  StartSequence(SecondHalfSequence(), "SecondHalf");
}

engine::Sequence GameController::SecondHalfSequence() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  MatchController* mc = matchController ? matchController : MatchController::instance;
  if (gui) gui->DisablePanel(kPanelResult);
  if (SmoothFollow* camera = cameraSmoothFollow) {
    camera->positionID = SmoothFollow::kViewFollow;
    camera->transform->SetPosition(camera->initialPosition);
  }
  if (gui) gui->EnablePanel(kPanelScoreboard);
  MatchTimer = kHalfSeconds;
  MatchHalf = 2;
  if (gui) {
    gui->UpdateLabelText(kLabelHalf, "2");
    gui->UpdateLabelText(kLabelClock, "00:00");
  }
  if (mc) {
    mc->GoToBanch = false;
    mc->ResetPlayers(false);
  }
  if (RefereeParent)
    if (RefereeController* ref = RefereeParent->GetComponentInChildren<RefereeController>()) ref->ResetPosition();
  PlaySound(kSoundWhistleStart);
  co_await engine::Wait{1.f};
  KickOff(gui, mc);
  if (engine::GameObject* o = gui ? gui->ObjectAt(kObjectSecondHalf) : nullptr) o->SetActive(false);
}

}  // namespace game
