// The developer panel: checks the team database for look indices out of range and stages
// the champion's title scene for one team. Its operations are bound to the panel's buttons;
// it writes only to the diagnostic log (and, for the title scene, the match scene).
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace game {

class GameController;
class GUIManager;
class MatchController;

class DebugController : public engine::ComponentOf<DebugController> {
 public:
  GameController* gameController = nullptr;
  MatchController* matchController = nullptr;
  GUIManager* guiManager = nullptr;
  std::string homeTeamIDField;  // a team id typed by the developer
  std::string awayTeamIDField;  // not read

  // Looks up the three singletons and offers CheckDataBase and TestTitleScene to the
  // interface's buttons by name.
  void Start() override;

  // Logs the tournament shape, one line per footballer record (0..10 of each team) whose
  // hair style, eye colour, hair colour or skin colour is out of range, and an end line.
  void CheckDataBase();
  // Stages the title scene for the team in homeTeamIDField. An id that is not a team of
  // the table gets a log line and nothing else.
  void TestTitleScene();

 private:
  engine::Sequence TestTitleSceneSequence(int32_t teamID);
};

}  // namespace game
