// GameController: the second start-up phase (menu panels, stored tournament team, continue
// button, music, picker logos, title, menu and referee figures), the interface bindings,
// and the quick-match operations bound to the menu's buttons.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBindings.h"
#include "game/difficulty/Difficulty.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/tournament/TournamentStore.h"
#include "game/view/InterfaceIds.h"

namespace game {

namespace {

constexpr int kBodyLayer = 20;
constexpr float kMenuFigureScale = 1.25f;
constexpr int kSkinMaterials = 7;
constexpr int kEyeMaterials = 4;

// Clones `tpl` into every slot at (0, -1, 0) with a uniform scale; returns nothing.
void FillSlots(engine::Scene& scene, engine::GameObject* tpl, const std::vector<engine::GameObject*>& slots,
               float scale, const std::function<void(engine::GameObject&)>& dress = {}) {
  if (!tpl) return;
  for (engine::GameObject* slot : slots) {
    if (!slot) continue;
    engine::GameObject* clone = scene.Instantiate(*tpl, slot);
    clone->SetActive(true);
    clone->transform.SetLocalPosition(engine::Vec3(0.f, -1.f, 0.f));
    clone->transform.SetLocalScale(engine::Vec3(scale));
    if (dress) dress(*clone);
  }
}

// Every part on the body layer gets a random skin as its first material and random eyes as
// its second, drawn separately for each part.
void DressReferee(engine::GameObject& figure, const GameController& gc) {
  std::vector<engine::MeshRenderer*> renderers = figure.GetComponentsInChildren<engine::MeshRenderer>(true);
  for (engine::MeshRenderer* r : renderers) {
    if (r->gameObject->layer != kBodyLayer) continue;
    const int skin = engine::Random::Range(0, kSkinMaterials - 1);
    const int eyes = engine::Random::Range(0, kEyeMaterials - 1);
    if (r->materials.size() < 2) r->materials.resize(2);
    if (static_cast<size_t>(skin) < gc.PlayerBodyType0Materials.size())
      r->materials[0] = gc.PlayerBodyType0Materials[static_cast<size_t>(skin)];
    if (static_cast<size_t>(eyes) < gc.PlayerEyesMaterials.size())
      r->materials[1] = gc.PlayerEyesMaterials[static_cast<size_t>(eyes)];
  }
}


// A match restarted from the pause panel: the scene reload destroys this controller, so the
// sides and their kits wait here until the rebuilt controller's start-up picks them up.
struct PendingRestart {
  bool pending = false;
  int32_t homeTeamID = 0;
  int32_t awayTeamID = 1;
  int32_t homeKit = 0;
  int32_t awayKit = 0;
  int32_t matchType = 0;  // a tournament match restarts as the same tournament match
};
PendingRestart gPendingRestart;

// The pause panel's exit: the scene rebuilds into the main menu.
void ExitToMenu(GameController& gc) {
  gPendingRestart = PendingRestart{};
  engine::Time::timeScale = kGameTimeScale;  // the pause froze time; the rebuilt menu must run
  if (engine::Scene* sc = gc.scene()) sc->RequestReload();
}

// The pause panel's restart: the scene rebuilds and the same sides, in the same kits, go
// straight into a fresh quick match from its intro.
void RestartMatch(GameController& gc) {
  engine::Scene* sc = gc.scene();
  if (!sc) return;
  gPendingRestart = PendingRestart{true, gc.CurrentHomeTeamID, gc.CurrentAwayTeamID, gc.KitHomeTeamID,
                                   gc.KitAwayTeamID, gc.CurrentMatchType};
  engine::Time::timeScale = kGameTimeScale;
  sc->RequestReload();
}

}  // namespace

// The picker slot of the chosen team is tinted gold, every other slot of that picker
// keeps the layout's faint tint, so the grid shows the current choice.
void GameController::MarkPickerChoice(int picker, int32_t teamID) {
  constexpr engine::Vec4 kPickerSlotTint(1.f, 1.f, 1.f, 0x22 / 255.f);
  constexpr engine::Vec4 kPickerChosenTint(1.f, 0.82f, 0.29f, 0.55f);
  for (int t = 0; t < kTeamPickerSlots; ++t) {
    const size_t i = static_cast<size_t>(picker * kTeamPickerSlots + t);
    if (i >= ButtonLogoTeams.size() || !ButtonLogoTeams[i]) continue;
    engine::Transform* slot = ButtonLogoTeams[i]->transform->parent();
    if (auto* tint = slot ? slot->gameObject->GetComponent<engine::Image>() : nullptr)
      tint->color = t == teamID ? kPickerChosenTint : kPickerSlotTint;
  }
}

void GameController::MenuStartUp() {
  if (!guiManager) guiManager = GUIManager::instance;
  if (!matchController) matchController = MatchController::instance;
  if (guiManager) {
    guiManager->EnablePanel(kPanelCurtain);
    guiManager->EnablePanel(kPanelMenuBackdrop);
    guiManager->EnablePanel(kPanelMainMenu);
  }
  TournamentTeamID = ReadTournamentTeamID();
  CheckContinueTournamentButton();
  PlaySound(kSoundMenuMusic);
  UpdateButtonLogos();
  if (guiManager)
    for (int id = kLabelTitleFirst; id <= kLabelTitleLast; ++id) guiManager->UpdateLabelText(id, GameTitle);
  engine::Scene* sc = scene();
  if (!sc) return;
  auto tpl = [this](int index) {
    return static_cast<size_t>(index) < CharacterTemplates.size() ? CharacterTemplates[static_cast<size_t>(index)]
                                                                  : nullptr;
  };
  FillSlots(*sc, tpl(kTemplateMenuHome), CharactersUIHomeParent, kMenuFigureScale);
  FillSlots(*sc, tpl(kTemplateMenuAway), CharactersUIAwayParent, kMenuFigureScale);
  FillSlots(*sc, tpl(kTemplateReferee), RefereePerfilados, 1.f,
            [this](engine::GameObject& figure) { DressReferee(figure, *this); });
  if (!RefereePerfilados.empty() && RefereePerfilados[0] && RefereePerfilados[0]->transform.parent())
    RefereePerfilados[0]->transform.parent()->gameObject->SetActive(false);

  StartSequence(RevealMenu(), "RevealMenu");

  if (gPendingRestart.pending) {
    const PendingRestart restart = gPendingRestart;
    gPendingRestart = PendingRestart{};
    if (restart.matchType == 1) {
      // The stored tournament still offers the match that was left: it is found again from
      // the entries and starts over from its intro, in the kits it was played in.
      if (FindTournamentMatch()) {
        CurrentMatchType = 1;
        MatchTimer = kHalfSeconds;
        MatchHalf = 1;
        HomeScore = 0;
        AwayScore = 0;
        UpdateUniformSelection(true, CurrentHomeTeamID);
        UpdateUniformSelection(false, CurrentAwayTeamID);
        if (restart.homeKit != KitHomeTeamID) ChangeTournamentUniformColor(true);
        if (restart.awayKit != KitAwayTeamID) ChangeTournamentUniformColor(false);
        PreMatchAdvance();
      } else {
        ContinueTournament();
      }
      return;
    }
    SelectQuickMatchHomeTeam(restart.homeTeamID);
    SelectQuickMatchAwayTeam(restart.awayTeamID);
    if (restart.homeKit != KitHomeTeamID) ChangeUniformColor(true);
    if (restart.awayKit != KitAwayTeamID) ChangeUniformColor(false);
    StartQuickMatch();
  }
}

void GameController::RegisterBindings() {
  engine::Scene* sc = scene();
  engine::UiBindings* b = sc ? engine::UiBindings::Of(*sc) : nullptr;
  if (!b) return;
  b->Register("QuickMatchOpen", [this] { QuickMatchOpen(); });
  b->Register("SelectQuickMatchHomeTeam", [this](int id) { SelectQuickMatchHomeTeam(id); });
  b->Register("SelectQuickMatchAwayTeam", [this](int id) { SelectQuickMatchAwayTeam(id); });
  b->Register("StartQuickMatch", [this] { StartQuickMatch(); });
  b->Register("StartSecondHalf", [this] { StartSecondHalf(); });
  b->Register("ChangeUniformColor", [this](int home) { ChangeUniformColor(home != 0); });
  b->Register("ChangeTournamentUniformColor", [this](int home) { ChangeTournamentUniformColor(home != 0); });
  b->Register("UpdateHomeUniform", [this] { UpdateHomeUniform(); });
  b->Register("ReastartLevel", [this] { ExitToMenu(*this); });
  b->Register("RestartMatch", [this] { RestartMatch(*this); });
  b->Register("ExitGame", [] { engine::Device::Quit(); });  // the app loop ends after this frame
  b->Register("SelectTournamentTeam", [this](int id) { SelectTournamentTeam(id); });
  b->Register("NewTournamentPopUp", [this] { NewTournamentPopUp(); });
  b->Register("StartNewTournament", [this] { StartNewTournament(); });
  b->Register("ContinueTournament", [this] { ContinueTournament(); });
  b->Register("ExitTournament", [this] { ExitTournament(); });
  b->Register("StartTournamentMatch", [this] { StartTournamentMatch(); });
  b->Register("PreMatchAdvance", [this] { PreMatchAdvance(); });
  b->Register("PreMatchBack", [this] { PreMatchBack(); });
  b->Register("SetDifficulty", [](int level) { Difficulty::Set(level); });  // the settings menu's buttons
  MatchController* mc = matchController ? matchController : MatchController::instance;
  if (!mc) return;
  b->Register("ButtonPassClick", [mc] { mc->ButtonPassClick(); });
  b->Register("ButtonShootClick", [mc] { mc->ButtonShootClick(); });
  b->Register("ButtonTackleClick", [mc] { mc->ButtonTackleClick(); });
  b->Register("ButtonChangePlayerClick", [mc] { mc->ButtonChangePlayerClick(); });
  b->Register("ButtonSpeedDribblingClick", [mc] { mc->ButtonSpeedDribblingClick(); });
  b->Register("ButtonSpeedDribblingRelease", [mc] { mc->ButtonSpeedDribblingRelease(); });
  b->Register("ButtonPressureClick", [mc](int isDouble) { mc->ButtonPressureClick(isDouble != 0); });
  b->Register("ButtonPressureRelease", [mc] { mc->ButtonPressureRelease(); });
  b->Register("ButtonPauseClick", [mc] { mc->ButtonPauseClick(); });
  b->Register("ButtonUnpauseClick", [mc] { mc->ButtonUnpauseClick(); });
  b->Register("ButtonPenaltyClick", [mc](int positionID) { mc->ButtonPenaltyClick(positionID); });
}

engine::Sequence GameController::RevealMenu() {
  co_await engine::NextFrame();
  if (matchInit) co_return;
  if (!guiManager) guiManager = GUIManager::instance;
  if (guiManager) guiManager->DisablePanel(kPanelCurtain);
}

void GameController::CheckContinueTournamentButton() {
  if (!guiManager) guiManager = GUIManager::instance;
  if (!guiManager) return;
  guiManager->SetButtonInteractable(kButtonContinueTournament,
                                    engine::SettingsStore::Instance().GetInt(tournament::kTournamentKey) == 1);
}

void GameController::QuickMatchOpen() {
  SelectQuickMatchHomeTeam(QuickMatchHomeTeamID);
  SelectQuickMatchAwayTeam(QuickMatchAwayTeamID);
}

void GameController::SelectQuickMatchHomeTeam(int32_t selectedTeamID) {
  QuickMatchHomeTeamID = selectedTeamID;
  if (guiManager) {
    ApplyTeamLogo(guiManager->ImageAt(kImageQuickHomeLogo), selectedTeamID);
    guiManager->UpdateLabelText(kLabelQuickHomeName, TeamDisplayName(selectedTeamID));
  }
  MarkPickerChoice(kPickerQuickHome, selectedTeamID);
  UpdateUniformSelection(true, selectedTeamID);
}

void GameController::SelectQuickMatchAwayTeam(int32_t selectedTeamID) {
  QuickMatchAwayTeamID = selectedTeamID;
  if (guiManager) {
    ApplyTeamLogo(guiManager->ImageAt(kImageQuickAwayLogo), selectedTeamID);
    guiManager->UpdateLabelText(kLabelQuickAwayName, TeamDisplayName(selectedTeamID));
  }
  MarkPickerChoice(kPickerQuickAway, selectedTeamID);
  UpdateUniformSelection(false, selectedTeamID);
}

void GameController::StartQuickMatch() {
  if (matchInit) return;
  matchInit = true;
  CurrentHomeTeamID = QuickMatchHomeTeamID;
  CurrentAwayTeamID = QuickMatchAwayTeamID;
  CurrentMatchType = 0;
  MatchTimer = kHalfSeconds;
  MatchHalf = 1;
  HomeScore = 0;
  AwayScore = 0;
  if (MatchController* mc = matchController ? matchController : MatchController::instance) mc->IsPlayerHome = true;
  StartSequence(MatchIntro(), "MatchIntro");
}

}  // namespace game
