// A button that hides panels only while a given panel is open (a close button shared by
// several pop-ups, say). Fields come from the layout's "component"; see
// ButtonPanelController for how it is attached.
#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace game {

class ButtonPanelDisableCondition : public engine::ComponentOf<ButtonPanelDisableCondition> {
 public:
  std::vector<int> DisablePanels;
  int ActivePanelCondition = -1;

  // Hides DisablePanels in order if ActivePanelCondition is open; shows nothing.
  void ButtonClick();
};

}  // namespace game
