// Feeds SDL input to an interface canvas: mouse and touch become pointers (touches that
// SDL also reports as mouse clicks are taken once), and with menu keys on, arrows, the
// d-pad, Tab, Return/Space and the gamepad's A button walk and press the menu focus. The app
// calls it for each event before its own handling and skips events it reports as taken.
#pragma once
#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class Canvas;

struct SdlUiInputOptions {
  // Window coordinates to drawable pixels (above 1 on high-DPI screens).
  Vec2 windowToPixels{1.f};
  // Arrow keys and the d-pad move the menu focus. Off while a match is played: then they
  // steer the footballer.
  bool menuKeys = true;
};

// True when the interface took the event (a pointer landed on a control, a menu key).
bool HandleSdlUiEvent(Canvas& canvas, const SDL_Event& event, const SdlUiInputOptions& options = {});

}  // namespace engine
