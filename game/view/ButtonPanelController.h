// A button that hides and then shows interface panels by id: the layout gives the lists
// ("component": {"type": "ButtonPanelController", ...}) and the interface builder adds
// the component and binds its ButtonClick to the button's click.
#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace game {

class ButtonPanelController : public engine::ComponentOf<ButtonPanelController> {
 public:
  std::vector<int> EnablePanels;   // shown, in order, after the hiding
  std::vector<int> DisablePanels;  // hidden, in order
  bool DisabelAllPanels = false;   // hide every open panel instead of DisablePanels

  // Hiding comes first, so a panel in both lists (or open before a hide-all and listed
  // to show) ends up open.
  void ButtonClick();
};

}  // namespace game
