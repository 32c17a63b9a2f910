/*
 * Pushes random key presses and focus changes onto SDL's queue for the next poll. Frame first
 * counts down a pending undo and sends nothing else until it is done; then it may drop the focus,
 * and in play it rolls for each key. The number of rolls depends on the match state, so a seed
 * repeats its keys only when the match repeats too.
 */
#include "apps/matchday/MonkeyInput.h"

#include <SDL.h>

#include <array>

#include "game/flow/GUIManager.h"
#include "game/match/MatchController.h"
#include "game/view/InterfaceIds.h"

namespace matchday {

using namespace game::ids;
namespace {

struct HeldKey {
  SDL_Scancode code;
  SDL_Keycode sym;
};
// Bit i of held_ stands for entry i.
constexpr std::array<HeldKey, 7> kHeld{{{SDL_SCANCODE_W, SDLK_w},
                                        {SDL_SCANCODE_A, SDLK_a},
                                        {SDL_SCANCODE_S, SDLK_s},
                                        {SDL_SCANCODE_D, SDLK_d},
                                        {SDL_SCANCODE_UP, SDLK_UP},
                                        {SDL_SCANCODE_LEFT, SDLK_LEFT},
                                        {SDL_SCANCODE_L, SDLK_l}}};

bool Shown(int id) {
  game::GUIManager* gui = game::GUIManager::instance;
  return gui && gui->IsPanelActive(id);
}

}  // namespace

void MonkeyInput::Key(int scancode, int sym, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

void MonkeyInput::Window(int event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(event);
  SDL_PushEvent(&e);
}

void MonkeyInput::Frame(engine::Scene&) {
  // Each call draws from rng_, so an added or moved call shifts the rolls after it.
  auto chance = [this](int oneIn) { return std::uniform_int_distribution<int>(0, oneIn - 1)(rng_) == 0; };
  // A pause or lost focus of ours is always undone, so the autoplay's match goes on.
  if (undoIn_ >= 0 && undoIn_-- == 0) {
    if (focusLost_) Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    focusLost_ = false;
    // Escape toggles, so without the pause panel up it could start a pause.
    if (Shown(kPanelPause)) {
      Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
      Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    }
    return;
  }
  if (undoIn_ >= 0) return;
  game::MatchController* mc = game::MatchController::instance;
  const bool underWay = mc && (mc->PlayingMatch || mc->IsPenaltyShooting);
  if (underWay && chance(2400)) {  // the phone rings: focus goes and comes back
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    focusLost_ = true;
    // Counts of 20 to 79; set to 20 in frame 100, it is found at 0 and undone in frame 121.
    undoIn_ = 20 + static_cast<int>(rng_() % 60);
    return;
  }
  if (!Shown(kPanelMatchControls) || Shown(kPanelPause)) {
    for (size_t i = 0; i < kHeld.size(); ++i)  // nothing stays held out of play
      if (held_ & (1u << i)) {
        Key(kHeld[i].code, kHeld[i].sym, false);
        held_ &= ~(1u << i);
      }
    return;
  }
  for (size_t i = 0; i < kHeld.size(); ++i) {
    const bool down = held_ & (1u << i);
    // On average a key goes down after 90 frames and up after 40, so it is held about 40 / 130 =
    // 31% of play.
    if (chance(down ? 40 : 90)) {
      Key(kHeld[i].code, kHeld[i].sym, !down);
      held_ ^= 1u << i;
    }
  }
  if (chance(50)) {
    Key(SDL_SCANCODE_J, SDLK_j, true);
    Key(SDL_SCANCODE_J, SDLK_j, false);
  }
  if (chance(70)) {
    Key(SDL_SCANCODE_K, SDLK_k, true);
    Key(SDL_SCANCODE_K, SDLK_k, false);
  }
  if (chance(1800)) {  // a pause, taken back a moment later
    Key(SDL_SCANCODE_P, SDLK_p, true);
    Key(SDL_SCANCODE_P, SDLK_p, false);
    undoIn_ = 10 + static_cast<int>(rng_() % 40);
  }
}

}  // namespace matchday
