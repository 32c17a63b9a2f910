/*
 * Records a session as input events, screen sizes, frame times and state hashes, and plays such a
 * record back to find the first frame whose state differs. While recording, events and sizes are
 * filed under the current frame number until EndFrame closes it. On playback Inject delivers what
 * was filed under the frame, StepFrame runs it, and Check compares the hash and moves on.
 * BeginReplayedSession comes before the scene is built, so that the build starts from the recorded
 * seed and settings.
 */
#include "apps/matchday/Replay.h"

#include <cstdlib>
#include <cstring>

#include "apps/matchday/Dresser.h"
#include "apps/matchday/Input.h"
#include "apps/matchday/TestHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "game/ads/Adverts.h"
#include "game/ads/LocalAdvertisingProvider.h"
#include "game/flow/GameController.h"
#include "game/replay/BuildIdentity.h"
#include "game/scene/MatchScene.h"
#include "game/playview/PlayView.h"
#include "game/view/MiniFieldObject.h"

namespace matchday {
namespace {

// Carries a float through an integer field bit for bit, so playback gets the exact value: 1.0f is
// stored as 1065353216.
int64_t FloatBits(float f) {
  uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

float BitsFloat(int64_t v) {
  const auto b = static_cast<uint32_t>(v);
  float f = 0.f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

}  // namespace

// Input goes before Tick so that the tick already sees this frame's steering. An object named
// StadiumLooks marks a dressed scene: dressRebuilt has to leave one behind, or it runs again every
// frame. ReplayHeadless hashes after this, so a rebuilt scene is hashed dressed.
void StepFrame(engine::Scene& scene, InputRouter& input, TestHooks& hooks, float dt,
               const std::function<void()>& dressRebuilt) {
  input.Frame(scene, dt);
  scene.Tick(dt);
  hooks.Frame(scene);
  engine::SettingsStore::Instance().FlushIfDirty();
  // A restart rebuilds the scene at the end of a frame: dress the new one.
  if (!scene.FindIncludingInactive("StadiumLooks")) dressRebuilt();
}

// Never returns an empty list, which DressForPlay's pick needs: with no teams its fallback index
// would be -1.
std::vector<game::TeamLook> LoadLooksForPlay() {
  std::string teamError;
  std::vector<game::TeamLook> teams = game::LoadTeamLooks(game::TeamTablePath(), &teamError);
  if (teams.empty()) {
    engine::Log::Write("matchday: team table unusable (" + teamError + "), plain kits are used");
    teams.resize(2);
    teams[0].id = "Home";
    teams[1].id = "Away";
    teams[1].away.shirt = teams[1].away.shirt2 = {30, 60, 200, 255};
  }
  return teams;
}

void DressForPlay(engine::Scene& scene, const std::vector<game::TeamLook>& teams, int homeTeam, int awayTeam) {
  auto* gc = game::GameController::instance;
  if (gc && homeTeam >= 0) {
    gc->CurrentHomeTeamID = homeTeam;
    gc->CurrentAwayTeamID = awayTeam;
  }
  const int hi = gc ? gc->CurrentHomeTeamID : 0, ai = gc ? gc->CurrentAwayTeamID : 1;
  auto pick = [&](int id, int fallback) -> const game::TeamLook& {
    if (id >= 0 && id < static_cast<int>(teams.size())) return teams[static_cast<size_t>(id)];
    // An id outside the table falls back to team 0 for home or 1 for away, cut to the last entry:
    // with a single team both sides take its look.
    return teams[static_cast<size_t>(std::min<int>(fallback, static_cast<int>(teams.size()) - 1))];
  };
  DressScene(scene, pick(hi, 0), pick(ai, 1));
  game::WireMatchHud(scene);
  game::PlayView::AddTo(scene);
}

std::string AssetFolder() {
  std::string dir = game::AssetPath("");
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Takes the settings as they stand at the call, so it belongs before play changes any of them.
game::MatchRecord SessionHeader(uint32_t seed, int homeTeam, int awayTeam, int halfSeconds, bool shootOut) {
  game::MatchRecord h;
  h.build = game::BuildIdentity();
  h.data = game::DataDigest(AssetFolder());
  h.seed = seed;
  h.language = engine::Device::SystemLanguage();
  for (char& c : h.language)
    if (c == ' ' || c == '\n') c = '_';
  h.homeTeam = homeTeam;
  h.awayTeam = awayTeam;
  h.halfSeconds = halfSeconds;
  h.shootOut = shootOut;
  h.settings = engine::SettingsStore::Serialize(engine::SettingsStore::Instance().entries());
  return h;
}

void BeginReplayedSession(const game::MatchRecord& record) {
  engine::Time::Reset();
  engine::Random::Seed(record.seed);
  // A quit request left from before would end ReplayHeadless's loop after one frame.
  engine::Device::ClearQuitRequest();
  if (!record.language.empty()) ::setenv("MATCHDAY_LANGUAGE", record.language.c_str(), 1);
  engine::SettingsStore::UseFolderForInstance("");
  engine::SettingsStore::Entries entries;
  std::string why;
  if (!record.settings.empty() && !engine::SettingsStore::Parse(record.settings, entries, why))
    engine::Log::Write("replay: the recorded settings are damaged (" + why + "); starting from defaults");
  for (const auto& [key, value] : entries) {
    if (value.isInt) engine::SettingsStore::Instance().SetInt(key, value.intValue);
    else engine::SettingsStore::Instance().SetString(key, value.text);
  }
}

// DecodeEvent reads the same slots back, so a field moved here has to move there too. Slots 6 and
// 7 of the mouse events hold the window-to-pixel scale as float bits, so that playback converts
// positions with the scale in force at the time.
bool EncodeEvent(const SDL_Event& e, engine::Vec2 scale, int64_t frame, game::RecordedEvent& out) {
  out = game::RecordedEvent{};
  out.frame = frame;
  out.type = e.type;
  auto& f = out.fields;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      f = {e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod, e.key.repeat, e.key.state, 0, 0, 0};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      f = {e.button.which, e.button.button, e.button.state, e.button.clicks, e.button.x, e.button.y,
           FloatBits(scale.x), FloatBits(scale.y)};
      return true;
    case SDL_MOUSEMOTION:
      f = {e.motion.which, e.motion.state, e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel,
           FloatBits(scale.x), FloatBits(scale.y)};
      return true;
    case SDL_MOUSEWHEEL:
      f = {e.wheel.which, e.wheel.x, e.wheel.y, e.wheel.direction, 0, 0, FloatBits(scale.x), FloatBits(scale.y)};
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      // Finger positions are fractions of the window in SDL, so no scale is stored, and slot 6
      // holds the pressure.
      f = {e.tfinger.touchId, e.tfinger.fingerId, FloatBits(e.tfinger.x), FloatBits(e.tfinger.y),
           FloatBits(e.tfinger.dx), FloatBits(e.tfinger.dy), FloatBits(e.tfinger.pressure), 0};
      return true;
    case SDL_WINDOWEVENT:
      // The window id is left out and decodes as 0; the router uses it only through devices_,
      // which is null in a router never opened.
      f = {e.window.event, e.window.data1, e.window.data2, 0, 0, 0, 0, 0};
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      return true;
    default: return false;  // nothing in the game reads it
  }
}

// Leaves scale alone for types that store none, so the caller sets it beforehand, as Inject does
// with 1.
SDL_Event DecodeEvent(const game::RecordedEvent& r, engine::Vec2& scale) {
  SDL_Event e{};
  e.type = r.type;
  const auto& f = r.fields;
  switch (r.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      e.key.keysym.scancode = static_cast<SDL_Scancode>(f[0]);
      e.key.keysym.sym = static_cast<SDL_Keycode>(f[1]);
      e.key.keysym.mod = static_cast<Uint16>(f[2]);
      e.key.repeat = static_cast<Uint8>(f[3]);
      e.key.state = static_cast<Uint8>(f[4]);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The cast also brings back SDL's touch-mouse id, stored as 4294967295, by which the router
      // tells a tap's mouse echo from a click.
      e.button.which = static_cast<Uint32>(f[0]);
      e.button.button = static_cast<Uint8>(f[1]);
      e.button.state = static_cast<Uint8>(f[2]);
      e.button.clicks = static_cast<Uint8>(f[3]);
      e.button.x = static_cast<Sint32>(f[4]);
      e.button.y = static_cast<Sint32>(f[5]);
      scale = {BitsFloat(f[6]), BitsFloat(f[7])};
      break;
    case SDL_MOUSEMOTION:
      e.motion.which = static_cast<Uint32>(f[0]);
      e.motion.state = static_cast<Uint32>(f[1]);
      e.motion.x = static_cast<Sint32>(f[2]);
      e.motion.y = static_cast<Sint32>(f[3]);
      e.motion.xrel = static_cast<Sint32>(f[4]);
      e.motion.yrel = static_cast<Sint32>(f[5]);
      scale = {BitsFloat(f[6]), BitsFloat(f[7])};
      break;
    case SDL_MOUSEWHEEL:
      e.wheel.which = static_cast<Uint32>(f[0]);
      e.wheel.x = static_cast<Sint32>(f[1]);
      e.wheel.y = static_cast<Sint32>(f[2]);
      e.wheel.direction = static_cast<Uint32>(f[3]);
      scale = {BitsFloat(f[6]), BitsFloat(f[7])};
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      e.tfinger.touchId = f[0];
      e.tfinger.fingerId = f[1];
      e.tfinger.x = BitsFloat(f[2]);
      e.tfinger.y = BitsFloat(f[3]);
      e.tfinger.dx = BitsFloat(f[4]);
      e.tfinger.dy = BitsFloat(f[5]);
      e.tfinger.pressure = BitsFloat(f[6]);
      break;
    case SDL_WINDOWEVENT:
      e.window.event = static_cast<Uint8>(f[0]);
      e.window.data1 = static_cast<Sint32>(f[1]);
      e.window.data2 = static_cast<Sint32>(f[2]);
      break;
    default: break;
  }
  return e;
}

bool SessionRecorder::Open(const std::string& path, const game::MatchRecord& header, std::string& error) {
  frame_ = 0;
  return writer_.Open(path, header, error);
}

void SessionRecorder::Event(const SDL_Event& e, engine::Vec2 windowToPixels) {
  game::RecordedEvent r;
  if (isOpen() && EncodeEvent(e, windowToPixels, frame_, r)) writer_.Event(r);
}

void SessionRecorder::Screen(int width, int height) { writer_.Screen({frame_, width, height}); }

// Belongs after the scene was stepped, the point where Check takes its hash too. The number moves
// on only here, so events that come later are filed under the next frame.
void SessionRecorder::EndFrame(float dt, const engine::Scene& scene) {
  if (!isOpen()) return;
  writer_.Frame(frame_++, dt, engine::StateHash(scene));
}

void SessionReplay::FirstScreen(int& width, int& height) const {
  width = height = 0;
  if (!record_.screens.empty()) {
    width = record_.screens.front().width;
    height = record_.screens.front().height;
  }
}

// Both lists have to be in frame order, since each cursor stops at the first later entry: with
// events at frames 0, 3 and 3, frame 0 delivers one, frames 1 and 2 none and frame 3 two. Sizes go
// first, so pointer events meet the canvas at its new size. Without a canvas, sizes are passed
// over and events reach the game commands only.
void SessionReplay::Inject(engine::Scene& scene, InputRouter& input) {
  engine::Canvas* canvas = scene.FindComponent<engine::Canvas>();
  while (nextScreen_ < record_.screens.size() && record_.screens[nextScreen_].frame <= frame_) {
    const game::RecordedScreen& s = record_.screens[nextScreen_++];
    if (canvas) canvas->SetScreenSize(s.width, s.height);
  }
  while (nextEvent_ < record_.events.size() && record_.events[nextEvent_].frame <= frame_) {
    engine::Vec2 scale(1.f);
    const SDL_Event e = DecodeEvent(record_.events[nextEvent_++], scale);
    input.Dispatch(e, scene, canvas, scale);
  }
}

// Call it once per frame and only while frames remain, as it indexes the record by frame_
// unchecked. The answer stays false after the first difference: if frame 5 differs and frame 6
// matches, firstMismatch_ stays 5.
bool SessionReplay::Check(const engine::Scene& scene) {
  lastHash_ = engine::StateHash(scene);
  const bool same = lastHash_ == record_.frames[static_cast<size_t>(frame_)].hash;
  if (!same && firstMismatch_ < 0) firstMismatch_ = frame_;
  ++frame_;
  return firstMismatch_ < 0;
}

game::MatchSceneBuild BuildPlayScene(engine::Scene& scene) {
  game::MatchSceneBuild built = game::BuildMatchScene(scene);
  game::CreateAdverts(scene, game::CreateLocalAdverts(scene));
  return built;
}

HeadlessReplay ReplayHeadless(const game::MatchRecord& record) {
  HeadlessReplay out;
  out.complete = record.complete;
  if (std::string why = game::ReplayRefusal(record, game::DataDigest(AssetFolder())); !why.empty()) {
    out.error = why;
    return out;
  }
  BeginReplayedSession(record);
  const std::vector<game::TeamLook> teams = LoadLooksForPlay();
  game::MatchSceneBuild built;
  engine::Scene scene([&built](engine::Scene& s) { built = BuildPlayScene(s); });
  scene.Build();
  if (!built.unplayable.empty()) {
    out.error = "cannot play: " + built.unplayable.front();
    return out;
  }
  auto dress = [&] { DressForPlay(scene, teams, record.homeTeam, record.awayTeam); };
  dress();
  InputRouter input;
  TestHooks hooks(false, record.halfSeconds, record.shootOut);
  SessionReplay replay(record);
  while (!replay.done()) {
    replay.Inject(scene, input);
    StepFrame(scene, input, hooks, replay.dt(), dress);
    // Read before Check, which moves the frame on. A mismatch does not end the loop, so this and
    // hash end up as those of the last frame played, not of the first mismatch.
    out.recordedHash = replay.record().frames[static_cast<size_t>(replay.frame())].hash;
    replay.Check(scene);
    ++out.frames;
    if (engine::Device::IsQuitRequested()) break;
  }
  out.hash = replay.lastHash();
  out.firstMismatch = replay.firstMismatch();
  // A quit cuts the run short, so matching hashes alone are not enough: 200 frames played of 600
  // give ok false. complete is reported apart and does not count here.
  out.ok = out.firstMismatch < 0 && out.frames == static_cast<int64_t>(record.frames.size());
  return out;
}

}  // namespace matchday
