// GameController: the match-facing part (singleton, scores, scoreboard, sounds, goal
// particles, footballer models from the templates).
#include "game/flow/GameController.h"

#include <charconv>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GUIManager.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"

namespace game {

namespace {

// An integer as text without touching the heap.
std::string_view IntText(int value, char (&buf)[16]) {
  // The longest int, -2147483648, takes 11 characters, so 16 always suffice and the error code
  // needs no check. to_chars writes no terminator; the length comes from r.ptr, and the view lives
  // only as long as the caller's buffer.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string_view(buf, static_cast<size_t>(r.ptr - buf));
}
}  // namespace

void GameController::Awake() {
  instance = this;
  engine::Time::targetFrameRate = kTargetFrameRate;
}

void GameController::OnDestroy() {
  // Clears the pointer only if it is still this object's, so a controller that has since taken
  // over in Awake stays reachable.
  if (instance == this) instance = nullptr;
}

void GameController::Start() {
  // Comes before MenuStartUp because the picker logos look teams up by their index in this table.
  FillTeamTable();
  guiManager = GUIManager::instance;
  matchController = MatchController::instance;
  engine::Time::timeScale = kGameTimeScale;
  RegisterBindings();
  MenuStartUp();
}

void GameController::UpdateScoreBoard() {
  if (!guiManager) guiManager = GUIManager::instance;
  if (!guiManager) return;
  char buf[16];
  const std::string_view home = IntText(HomeScore, buf);
  guiManager->UpdateLabelText(kLabelResultHome, home);
  guiManager->UpdateLabelText(kLabelBoardHome, home);
  // Reuses buf, which overwrites the text `home` points at; both home labels must be written
  // before this.
  const std::string_view away = IntText(AwayScore, buf);
  guiManager->UpdateLabelText(kLabelResultAway, away);
  guiManager->UpdateLabelText(kLabelBoardAway, away);
}

void GameController::PlaySound(int index) {
  if (index < 0 || index >= static_cast<int>(AudioSources.size()) || !AudioSources[static_cast<size_t>(index)]) {
    // An authoring gap, not a reason to stop the match: say so once per missing index.
    static uint32_t reported = 0;
    // One bit per index: a missing source 5 sets bit 5 (value 32) and is not logged again. The 0
    // to 31 bound keeps the shift valid; indexes outside it return silently.
    if (index >= 0 && index < 32 && !(reported & (1u << index))) {
      reported |= 1u << index;
      engine::Log::Write("GameController: no sound source at index " + std::to_string(index));
    }
    return;
  }
  AudioSources[static_cast<size_t>(index)]->Play();
}

void GameController::PlayGoalParticles() {
  for (engine::ParticleSystem* p : GoalParticles)
    if (p) p->Play();
}

void GameController::GenerateFootballerModels() {
  if (playerGenerated) return;
  MatchController* mc = matchController ? matchController : MatchController::instance;
  // The size check covers every template subscript below; single entries may still be null and are
  // skipped in the loop.
  if (!mc || CharacterTemplates.size() < kTemplateCount) {
    engine::Log::Write("GameController: footballer models need the match controller and seven templates");
    return;
  }
  // Set only after the checks pass, so a call that came too early can be repeated. Footballers
  // skipped below are not retried.
  playerGenerated = true;
  engine::Scene* sc = scene();
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    Roster& roster = mc->TeamPlayers(home);
    for (int i = 0; i < kRosterSize; ++i) {
      PlayerController* p = roster[static_cast<size_t>(i)];
      if (!p) continue;
      // For example, the away goalkeeper gets template 5 and any other home footballer template 2.
      const int t = i == kGoalkeeperIndex ? (home ? kTemplateHomeGoalkeeper : kTemplateAwayGoalkeeper)
                                          : (home ? kTemplateHomeOutfield : kTemplateAwayOutfield);
      engine::GameObject* tpl = CharacterTemplates[static_cast<size_t>(t)];
      if (!tpl) continue;
      engine::GameObject* model = sc->Instantiate(*tpl, p->gameObject);
      model->SetActive(true);
      // Local values, so the model sits one unit below its footballer's origin and follows him.
      model->transform.SetLocalPosition(engine::Vec3(0.f, -1.f, 0.f));
      model->transform.SetLocalRotation(engine::Identity());
      model->transform.SetLocalScale(engine::Vec3(1.f));
    }
  }
}

}  // namespace game
