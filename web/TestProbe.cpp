// What the page's end-to-end test reads of the running game, in the web build only: the
// match state, where the footballer the player steers stands, where the on-screen stick
// is (window pixels, 0 0 0 0 while hidden) and where it points, whether the pause window
// is up and the sound quiet for the background, the game controllers SDL knows, whether
// the player's side is on the ball (and the steered footballer at it), its shots and
// passes, and the sound setting. One JSON line from matchday_probe(), read with
// UTF8ToString(Module._matchday_probe()).
#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/MenuServices.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* matchday_probe() {
  static std::string out;
  const game::MatchController* mc = game::MatchController::instance;
  const game::GameController* gc = game::GameController::instance;
  char buf[256];
  float x = 0.f, z = 0.f;
  bool steered = false;
  if (mc && mc->SelectedPlayer && mc->SelectedPlayer->transform) {
    const engine::Vec3 p = mc->SelectedPlayer->transform->position();
    x = p.x;
    z = p.z;
    steered = true;
  }
  std::snprintf(buf, sizeof buf, "{\"playing\":%d,\"half\":%d,\"timer\":%d,\"steered\":%d,\"x\":%.3f,\"z\":%.3f,",
                mc && mc->PlayingMatch ? 1 : 0, gc ? static_cast<int>(gc->MatchHalf) : 0,
                gc ? static_cast<int>(gc->MatchTimer) : 0, steered ? 1 : 0, static_cast<double>(x),
                static_cast<double>(z));
  out = buf;
  float jx = 0.f, jy = 0.f, jw = 0.f, jh = 0.f, ax = 0.f, ay = 0.f;
  if (const engine::Joystick* js = engine::Joystick::Find())
    if (js->isEnabled() && js->gameObject && js->gameObject->activeInHierarchy())
      if (const auto* rt = js->gameObject->GetComponent<engine::RectTransform>()) {
        const engine::Rect r = rt->PixelRect();
        jx = r.center().x;
        jy = r.center().y;
        jw = r.width();
        jh = r.height();
        ax = js->Horizontal();
        ay = js->Vertical();
      }
  std::snprintf(buf, sizeof buf, "\"stick\":[%.1f,%.1f,%.1f,%.1f],\"axes\":[%.2f,%.2f],", static_cast<double>(jx),
                static_cast<double>(jy), static_cast<double>(jw), static_cast<double>(jh), static_cast<double>(ax),
                static_cast<double>(ay));
  out += buf;
  int pads = 0;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) pads += SDL_IsGameController(i) ? 1 : 0;
  const game::GUIManager* gui = game::GUIManager::instance;
  // The player's side: on the ball, and its shots and passes so far.
  const bool attack = mc && mc->IsUserAttacking();
  // The steered footballer is at the ball in live play: a press now acts.
  const bool onBall = mc && mc->IsSteeredOnBall();
  const int shots = mc ? mc->Statistics.Of(mc->IsPlayerHome).shots : 0;
  const int passes = mc ? mc->Statistics.Of(mc->IsPlayerHome).passes : 0;
  std::snprintf(buf, sizeof buf, "\"paused\":%d,\"muted\":%d,\"pads\":%d,\"attack\":%d,\"onBall\":%d,\"shots\":%d,\"passes\":%d,",
                gui && gui->IsPanelActive(game::ids::kPanelPause) ? 1 : 0,
                engine::AudioListener::IsFocusMuted() ? 1 : 0, pads, attack ? 1 : 0, onBall ? 1 : 0, shots, passes);
  out += buf;
  const std::string sound = engine::SettingsStore::Instance().GetString(game::MenuServices::kSoundKey);
  out += "\"sound\":\"" + (sound == "off" ? std::string("off") : std::string("on")) + "\"}";
  return out.c_str();
}

// Where the button "Panel/Name" is now, in canvas pixels ("x y"), or "" while it is not
// on screen: the trace's positions are those of the moment a panel showed, before the
// page may have resized the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE const char* matchday_probe_button(const char* panelAndName) {
  static std::string out;
  out.clear();
  const engine::Scene* scene = engine::Scene::current();
  const std::string_view want(panelAndName ? panelAndName : "");
  const size_t slash = want.find('/');
  if (!scene || slash == std::string_view::npos) return out.c_str();
  const std::string_view panel = want.substr(0, slash), name = want.substr(slash + 1);
  for (const auto& object : scene->objects()) {
    if (!object || object->name != name || !object->activeInHierarchy() || !object->GetComponent<engine::Button>()) continue;
    bool inPanel = false;
    for (const engine::GameObject* p = object->parent(); p && !inPanel; p = p->parent()) inPanel = p->name == panel;
    const auto* rt = object->GetComponent<engine::RectTransform>();
    if (!inPanel || !rt) continue;
    const engine::Vec2 c = rt->PixelRect().center();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f %.0f", static_cast<double>(c.x), static_cast<double>(c.y));
    out = buf;
    break;
  }
  return out.c_str();
}
