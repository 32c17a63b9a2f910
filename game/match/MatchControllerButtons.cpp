// The match control buttons: each one acts in attack when the user's side has the ball
// and otherwise in defence, and only sets request flags that the footballers act on.
// Requests expire through short sequences, each copy independent of the others.
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/ads/InterstitialHolder.h"
#include "game/flow/GameController.h"
#include "game/flow/GUIManager.h"
#include "game/lang/TextTable.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"

namespace game {

namespace {

// Gives null when there is no controller or its AudioSources list is too short to hold
// kSoundCrowd, so both pause handlers test the result before touching the sound.
engine::AudioSource* Crowd(GameController* gc) {
  if (!gc || gc->AudioSources.size() <= kSoundCrowd) return nullptr;
  return gc->AudioSources[kSoundCrowd];
}
}  // namespace

void MatchController::ButtonPassClick() {
  if (IsUserAttacking()) {
    // Each press starts its own ResetPass, and a repeat does not extend the earlier one. With
    // presses at 0 and at 0.6 of kCommandLifetime, the first copy clears the flag at 1.0, so the
    // second request lives for 0.4 of the lifetime.
    IsPassPending = true;
    StartSequence(ResetPass(), "ResetPass");
  } else {
    UpdateSelectedPlayer(true);
    // Lifting the lock lets ButtonTackleClick act at once after the change of player, without
    // waiting out kTackleLockTime.
    JustTackle = false;
  }
}

void MatchController::ButtonShootClick() {
  if (IsUserAttacking()) {
    IsShootPending = true;
    StartSequence(ResetShoot(), "ResetShoot");
  } else {
    // In defence the same button tackles, so it is subject to the JustTackle lock as well.
    ButtonTackleClick();
  }
}

void MatchController::ButtonTackleClick() {
  if (JustTackle) return;
  // The lock is raised inside the sequence, not here, and it starts even when no player is
  // selected.
  StartSequence(ResetTackleButton(), "ResetTackleButton");
  if (SelectedPlayer) SelectedPlayer->PerformTackle();
}

void MatchController::ButtonChangePlayerClick() {
  if (!IsUserAttacking()) JustTackle = false;
}

void MatchController::ButtonSpeedDribblingClick() {
  if (!IsUserAttacking()) {
    ButtonPressureHold = true;
    PressureLevel = 2;
  }
  IsDribbling = true;
}

void MatchController::ButtonSpeedDribblingRelease() {
  // Both values are cleared without asking who has the ball, since possession may have changed
  // while the button was held.
  PressureLevel = 0;
  IsDribbling = false;
}

void MatchController::ButtonPressureClick(bool isDouble) {
  ButtonPressureHold = true;
  // Level 1 for a single press, 2 for a double one; in attack the level stays as it was.
  if (!IsUserAttacking()) PressureLevel = isDouble ? 2 : 1;
}

void MatchController::ButtonPressureRelease() { PressureLevel = 0; }

void MatchController::ButtonPauseClick() {
  if (!gameController) gameController = GameController::instance;
  if (guiManager) guiManager->EnablePanel(kPanelPause);
  engine::Time::timeScale = 0.f;
  if (engine::AudioSource* crowd = Crowd(gameController)) crowd->Pause();
  if (scene()) ShowInterstitialAdvert(*scene());
}

void MatchController::ButtonUnpauseClick() {
  if (!gameController) gameController = GameController::instance;
  if (guiManager) guiManager->DisablePanel(kPanelPause);
  engine::Time::timeScale = kGameTimeScale;  // the game's speed, not 1
  if (engine::AudioSource* crowd = Crowd(gameController)) {
    // A paused crowd resumes where it stopped; one that was not paused has nothing to resume and
    // is started instead.
    if (crowd->isPaused())
      crowd->UnPause();
    else
      crowd->Play();
  }
}

engine::Sequence MatchController::ResetPass() {
  co_await engine::Wait{kCommandLifetime};
  IsPassPending = false;
}

engine::Sequence MatchController::ResetShoot() {
  co_await engine::Wait{kCommandLifetime};
  IsShootPending = false;
}

engine::Sequence MatchController::ResetTackleButton() {
  JustTackle = true;
  co_await engine::Wait{kTackleLockTime};
  JustTackle = false;
}

engine::Sequence MatchController::ButtonPressureReleaseSequence() {
  co_await engine::Wait{kPressureReleaseWait};
  // The hold flag is read after the wait, so a pressure press made during it keeps the level up.
  if (!ButtonPressureHold) PressureLevel = 0;
}

void MatchController::UpdateTextCommandButtons() {
  if (!guiManager) return;
  // Captions follow the last touch, while the handlers follow IsHomeBall.
  const bool attack = LastPlayerTouch ? LastPlayerTouch->HomePlayer == IsPlayerHome : IsUserAttacking();
  // With a home user and an away footballer as last toucher, attack is false and the captions read
  // as defence even while IsHomeBall is true. Before any touch IsUserAttacking decides.
  guiManager->UpdateLabelText(kLabelShootTackle, TextTable::Get(attack ? "CommandShoot" : "CommandTackle"));
  guiManager->UpdateLabelText(kLabelRunPress, TextTable::Get(attack ? "CommandRun" : "CommandPress"));
  guiManager->UpdateLabelText(kLabelPassChange, TextTable::Get(attack ? "CommandPass" : "CommandChange"));
}

}  // namespace game
