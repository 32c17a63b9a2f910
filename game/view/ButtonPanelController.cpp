/*
 * Applies a button's panel changes through the shared GUIManager, and does nothing while there is
 * no instance.
 */
#include "game/view/ButtonPanelController.h"

#include "game/flow/GUIManager.h"

namespace game {

void ButtonPanelController::ButtonClick() {
  GUIManager* gui = GUIManager::instance;
  if (!gui) return;
  if (DisabelAllPanels) {
    gui->DisableActivePanels();
  } else {
    for (int id : DisablePanels) gui->DisablePanel(id);
  }
  for (int id : EnablePanels) gui->EnablePanel(id);
}

}  // namespace game
