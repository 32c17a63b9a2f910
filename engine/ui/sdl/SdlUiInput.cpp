/*
 * Translates SDL events into calls on a Canvas: mouse and fingers become numbered pointers, keys
 * and controller buttons move or press the menu focus, and losing the window cancels pointers.
 * HandleSdlUiEvent is the entry point and returns whether the interface claimed the event. False
 * does not mean the canvas ignored it: pointer moves and releases are passed on and still reported
 * as unclaimed. No state is kept here between events.
 */
#include "engine/ui/sdl/SdlUiInput.h"

#include <SDL.h>

#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Pointer ids: the mouse is 0; touches take small ids from their finger id.
constexpr int kMousePointer = 0;
// The remainder plus one lies in 1..1000003, so it fits an int and never equals the mouse's 0. The
// unsigned cast comes first because a signed id could give a negative remainder.
int FingerPointer(SDL_FingerID finger) { return 1 + static_cast<int>(static_cast<uint64_t>(finger) % 1000003u); }

// SDL reports touches as fractions of the window, so 0.5 across a 1920 pixel wide canvas is 960;
// windowToPixels is not needed.
Vec2 FingerPixels(const Canvas& canvas, float x, float y) { return Vec2(x, y) * canvas.screenSize(); }

bool MenuKey(Canvas& canvas, SDL_Keycode key, Uint16 mod, bool down, bool repeat) {
  Vec2 dir(0.f);
  switch (key) {
    case SDLK_UP: dir = {0.f, 1.f}; break;
    case SDLK_DOWN: dir = {0.f, -1.f}; break;
    case SDLK_LEFT: dir = {-1.f, 0.f}; break;
    case SDLK_RIGHT: dir = {1.f, 0.f}; break;
    case SDLK_TAB:
      // Tab walks forward in reading order, Shift+Tab back, wrapping round.
      // The event's own modifiers, not the keyboard's state now: a recorded session and
      // synthetic input say Shift through the event.
      if (down) canvas.FocusNext((mod & KMOD_SHIFT) != 0);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
    {
      // Read before the press, so a press that changes the focus does not alter the answer. With
      // nothing focused the canvas is still told, but the key stays unclaimed.
      bool focus = canvas.focused() != nullptr;
      // A held key must not press again on each repeat.
      if (repeat) return focus;
      if (down) canvas.PressFocus();
      else canvas.ReleaseFocus();
      return focus;
    }
    default: return false;
  }
  // Repeats are not filtered here, so holding an arrow keeps moving the focus. The release is
  // claimed as well but moves nothing.
  if (down) canvas.MoveFocus(dir);
  return true;
}

bool PadButton(Canvas& canvas, uint8_t button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: if (down) canvas.MoveFocus({0.f, 1.f}); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: if (down) canvas.MoveFocus({0.f, -1.f}); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: if (down) canvas.MoveFocus({-1.f, 0.f}); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: if (down) canvas.MoveFocus({1.f, 0.f}); return true;
    // Claimed whether or not anything has the focus, unlike Enter and Space.
    case SDL_CONTROLLER_BUTTON_A:
      if (down) canvas.PressFocus();
      else canvas.ReleaseFocus();
      return true;
    default: return false;
  }
}

}  // namespace

bool HandleSdlUiEvent(Canvas& canvas, const SDL_Event& e, const SdlUiInputOptions& o) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse event. Those are dropped, or one finger would act
      // as two pointers.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      // Mouse positions come in window units: with a factor of 2, (100, 50) becomes (200, 100).
      return canvas.PointerDown(kMousePointer, Vec2(e.button.x, e.button.y) * o.windowToPixels);
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      canvas.PointerMove(kMousePointer, Vec2(e.motion.x, e.motion.y) * o.windowToPixels);
      return false;  // hovering is everyone's business
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      canvas.PointerUp(kMousePointer, Vec2(e.button.x, e.button.y) * o.windowToPixels);
      return false;
    case SDL_FINGERDOWN:
      return canvas.PointerDown(FingerPointer(e.tfinger.fingerId), FingerPixels(canvas, e.tfinger.x, e.tfinger.y));
    case SDL_FINGERMOTION:
      canvas.PointerMove(FingerPointer(e.tfinger.fingerId), FingerPixels(canvas, e.tfinger.x, e.tfinger.y));
      return false;
    case SDL_FINGERUP:
      canvas.PointerUp(FingerPointer(e.tfinger.fingerId), FingerPixels(canvas, e.tfinger.x, e.tfinger.y));
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!o.menuKeys) return false;
      return MenuKey(canvas, e.key.keysym.sym, e.key.keysym.mod, e.type == SDL_KEYDOWN, e.key.repeat != 0);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!o.menuKeys) return false;
      return PadButton(canvas, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
    case SDL_WINDOWEVENT:
      // The matching release may never arrive once the window has lost focus, so held pointers are
      // cancelled here.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        canvas.CancelPointers();
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
      canvas.CancelPointers();
      return false;
    default: return false;
  }
}

}  // namespace engine
