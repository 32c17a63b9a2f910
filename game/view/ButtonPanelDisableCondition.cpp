/*
 * Hides a list of panels through GUIManager when the condition id is among its active panels.
 */
#include "game/view/ButtonPanelDisableCondition.h"

#include <algorithm>

#include "game/flow/GUIManager.h"

namespace game {

void ButtonPanelDisableCondition::ButtonClick() {
  GUIManager* gui = GUIManager::instance;
  if (!gui) return;
  const auto& open = gui->activePanels;
  // Tested once before the loop, so hiding the condition panel itself does not stop the remaining
  // ids.
  if (std::find(open.begin(), open.end(), ActivePanelCondition) == open.end()) return;
  for (int id : DisablePanels) gui->DisablePanel(id);
}

}  // namespace game
