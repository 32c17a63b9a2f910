// DebugController: the team-database check and the title-scene test of the developer panel.
// The log texts are the panel's own and are kept exactly as the developers wrote them.
#include "game/flow/DebugController.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"

namespace game {

namespace {

constexpr int kCheckedPlayers = kShownPlayers;  // records 0..10 of each team
constexpr float kCurtainOpenDelay = 1.f;
constexpr float kCeremonyLength = 6.f;
constexpr float kMenuReturnDelay = 1.f;

// Logs one line when the value lies outside 0..max, both ends allowed. `what` must end with an
// open parenthesis, because the text appended after the value closes it.
void CheckIndex(std::string_view what, int32_t value, int32_t max, int player, size_t team) {
  // Negative indices are as unusable as too large ones.
  if (value >= 0 && value <= max) return;
  std::string line(what);
  line += std::to_string(value);
  line += ") inválido no Jogador ";
  line += std::to_string(player);
  line += " do time ";
  line += std::to_string(team);
  line += ".";
  engine::Log::Write(line);
}

// The id typed into the field, without surrounding blanks; false when it is not an integer.
bool ParseTeamID(std::string_view text, int32_t& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  if (text.empty()) return false;
  // On a parse failure or an overflow from_chars leaves `out` as it was, so the caller's value
  // survives.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  // The end pointer must reach the end of the text: "12a" parses as 12 but stops at the "a" and is
  // refused.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

void DebugController::Start() {
  // A singleton that is not set yet leaves null here; the operations below look it up again when
  // they run.
  gameController = GameController::instance;
  matchController = MatchController::instance;
  guiManager = GUIManager::instance;
  // Without a scene or its bindings component the two operations are simply not offered to
  // buttons.
  if (engine::Scene* sc = scene())
    if (engine::UiBindings* b = engine::UiBindings::Of(*sc)) {
      b->Register("CheckDataBase", [this] { CheckDataBase(); });
      b->Register("TestTitleScene", [this] { TestTitleScene(); });
    }
}

void DebugController::CheckDataBase() {
  GameController* gc = gameController ? gameController : GameController::instance;
  if (!gc) {
    engine::Log::Write("DebugController: no game controller in the scene, nothing to check");
    return;
  }
  const std::vector<TeamDataObject*>& table = gc->TeamDataObjects;
  const size_t count = table.size();
  // The count is the size of the table, so null entries are included both in the number logged and
  // in the choice of shape.
  engine::Log::Write(std::string(TournamentShapeFor(count) == TournamentShape::Cup
                                     ? "Modo de Jogo: Copa. Número de Times: "
                                     : "Modo de Jogo: Pontos Corridos. Número de Times: ") +
                     std::to_string(count));
  for (size_t j = 0; j < count; ++j) {
    const TeamDataObject* team = table[j];
    if (!team) continue;
    for (int i = 0; i < kCheckedPlayers; ++i) {
      const PlayerDataObject* p = team->Player(i);
      if (!p) continue;
      // The log line names the player by record number and the team by its row `j` in the table,
      // which is not the team's id.
      CheckIndex("Cabelo com código (", p->PlayerHairType, kMaxHairType, i, j);
      CheckIndex("Olho com código (", p->PlayerEyesColor, kMaxEyesColor, i, j);
      CheckIndex("Cor do Cabelo com código (", p->PlayerHairColor, kMaxHairColor, i, j);
      CheckIndex("Cor do Pele com código (", p->PlayerSkinColor, kMaxSkinColor, i, j);
    }
  }
  engine::Log::Write("Fim da checagem do Banco de Dados.");
}

void DebugController::TestTitleScene() {
  GameController* gc = gameController ? gameController : GameController::instance;
  int32_t teamID = 0;
  if (!ParseTeamID(homeTeamIDField, teamID)) {
    engine::Log::Write("DebugController: \"" + homeTeamIDField + "\" is not a team id");
    return;
  }
  engine::Log::Write("Testando Cena do Título com o Time: " + std::to_string(teamID));
  // Both the controller and the team are checked here because the sequence uses the controller
  // without a test of its own.
  if (!gc || !gc->TeamData(teamID)) {
    engine::Log::Write("DebugController: no team " + std::to_string(teamID) + " in the team table");
    return;
  }
  StartSequence(TestTitleSceneSequence(teamID), "TestTitleScene");
}

// Runs on a fixed timeline: the curtain panel is hidden after 1 second, shown again at 7 and the
// menu panels follow at 8. The interface and match steps are skipped when their controller is
// absent, but the waits still run.
engine::Sequence DebugController::TestTitleSceneSequence(int32_t teamID) {
  GameController* gc = gameController ? gameController : GameController::instance;
  MatchController* mc = matchController ? matchController : MatchController::instance;
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  // Set before CelebrationInit is called, so that the celebration starts with the tested team as
  // the current home team.
  gc->CurrentHomeTeamID = teamID;
  if (gui) gui->DisableActivePanels();
  // Started on the match controller and not awaited, so the celebration runs alongside the waits
  // below.
  if (mc) mc->StartSequence(mc->CelebrationInit(true), "CelebrationInit");
  co_await engine::Wait{kCurtainOpenDelay};
  if (gui) gui->DisablePanel(kPanelCurtain);
  co_await engine::Wait{kCeremonyLength};
  if (gui) gui->EnablePanel(kPanelCurtain);
  co_await engine::Wait{kMenuReturnDelay};
  if (gui) {
    gui->EnablePanel(kPanelMenuBackdrop);
    gui->EnablePanel(kPanelMainMenu);
  }
  // The footballers of both sides are switched off only once the menu panels have been enabled,
  // after the last wait.
  if (mc)
    for (int side = 0; side < 2; ++side)
      for (PlayerController* p : mc->TeamPlayers(side == 0))
        if (p) p->gameObject->SetActive(false);
}

}  // namespace game
