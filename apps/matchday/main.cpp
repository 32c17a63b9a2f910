// matchday: the game in a window. Builds the match scene, dresses it for drawing, then
// runs the frame loop: input, one scene frame of real time, drawing, screenshots due,
// present, pace to the target frame rate. --autoplay skips the menus into open play.
#include <epoxy/gl.h>
// epoxy before SDL: SDL must not include its own GL headers.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "apps/matchday/AppOptions.h"
#include "apps/matchday/Autoplay.h"
#include "apps/matchday/Dresser.h"
#include "apps/matchday/Input.h"
#include "apps/matchday/MonkeyInput.h"
#include "apps/matchday/Replay.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/ResolutionGovernor.h"
#include "engine/render/sdl/GLRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/look/TeamLook.h"
#include "game/look/TextureGen.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/replay/MatchRecord.h"
#include "game/view/MiniFieldObject.h"
#if MATCHDAY_HAS_ENGINE_AUDIO_SDL
#include "engine/audio/sdl/SdlAudioBackend.h"
#endif
#if MATCHDAY_HAS_ENGINE_UI_SDL
#include "engine/ui/sdl/SdlUiInput.h"
#include "engine/ui/sdl/UiRenderer.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;
constexpr float kMaxFrameSeconds = 0.1f;  // a stall (window drag, breakpoint) is not a jump in play
constexpr int kTargetFrameRate = 60;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double Percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(v.size() - 1) + 0.5);
  return v[i];
}

// Logos of every team, by name "logo/<id>", for whatever draws the interface. Drawn a
// few per frame after the first frame is up, so they don't delay the window.
class LogoPainter {
 public:
  explicit LogoPainter(const std::vector<game::TeamLook>& teams) : teams_(teams) {}
  void Step(int perFrame = 4) {
    for (int i = 0; i < perFrame && next_ < teams_.size(); ++i, ++next_)
      engine::TextureLibrary::Register("logo/" + teams_[next_].id, game::texgen::Flag(teams_[next_].flag, 64));
  }

 private:
  const std::vector<game::TeamLook>& teams_;
  size_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point launch = Clock::now();
  matchday::AppOptions opt;
  std::string bad = matchday::ParseOptions(argc, argv, opt);
  if (!bad.empty()) {
    std::fprintf(stderr, "matchday: %s\n%s", bad.c_str(), matchday::Usage());
    return kExitUsage;
  }
  if (opt.help) {
    std::fputs(matchday::Usage(), stdout);
    return kExitOk;
  }
  // --replay: the record is read and checked before any window opens.
  std::optional<matchday::SessionReplay> replay;
  if (!opt.replayFile.empty()) {
    game::MatchRecord record;
    std::string why;
    if (!game::ReadMatchRecord(opt.replayFile, record, why)) {
      std::fprintf(stderr, "matchday: %s\n", why.c_str());
      return kExitFailed;
    }
    if (why = game::ReplayRefusal(record, game::DataDigest(matchday::AssetFolder())); !why.empty()) {
      std::fprintf(stderr, "matchday: %s: %s\n", opt.replayFile.c_str(), why.c_str());
      return kExitFailed;
    }
    replay.emplace(std::move(record));
    int w = 0, h = 0;
    replay->FirstScreen(w, h);
    if (w > 0 && h > 0) {
      opt.width = w;
      opt.height = h;
    }
  }

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "matchday: cannot start SDL: %s\n", SDL_GetError());
    return kExitFailed;
  }
  engine::Window window;
  engine::WindowOptions wo;
  wo.width = opt.width;
  wo.height = opt.height;
  wo.fullscreen = opt.fullscreen;
  std::string error;
  if (!window.Open(wo, error)) {
    std::fprintf(stderr, "matchday: %s\n", error.c_str());
    SDL_Quit();
    return kExitFailed;
  }
  const double windowAt = Since(launch);
  engine::GLRenderer renderer;
  if (!renderer.Init(window.isGles(), error)) {
    std::fprintf(stderr, "matchday: renderer: %s\n", error.c_str());
    window.Close();
    SDL_Quit();
    return kExitFailed;
  }
#if MATCHDAY_HAS_ENGINE_UI_SDL
  // The interface's own renderer; without it the 3D renderer's simple overlay draws it.
  engine::UiRenderer uiRenderer;
  bool uiReady = uiRenderer.Init(window.isGles(), error);
  if (!uiReady) engine::Log::Write("matchday: interface renderer: " + error);
#endif
#if MATCHDAY_HAS_ENGINE_AUDIO_SDL
  engine::SdlAudioBackend audio;
  if (audio.Open()) engine::AudioBackend::Attach(&audio);
#endif

  const double renderAt = Since(launch);
  const unsigned seed = opt.seedGiven ? opt.seed : static_cast<unsigned>(Clock::now().time_since_epoch().count());
  if (replay) {
    matchday::BeginReplayedSession(replay->record());
  } else {
    engine::Time::Reset();
    engine::Random::Seed(seed);
  }
  // The session's test options: a replay's come from its record.
  const int homeTeam = replay ? replay->record().homeTeam : opt.homeTeam;
  const int awayTeam = replay ? replay->record().awayTeam : opt.awayTeam;
  int halfSeconds = replay ? replay->record().halfSeconds : opt.halfSeconds;
  const bool shootOut = replay ? replay->record().shootOut : opt.shootOut;

  std::vector<game::TeamLook> teams = matchday::LoadLooksForPlay();
  LogoPainter logos(teams);

  game::MatchSceneBuild built;
  engine::Scene scene([&built](engine::Scene& s) { built = matchday::BuildPlayScene(s); });
  scene.Build();
  for (const std::string& e : built.errors) engine::Log::Write("scene: " + e);
  if (!built.unplayable.empty()) {
    // A layout the match needs is missing: a game that can never end is not started.
    for (const std::string& why : built.unplayable) std::fprintf(stderr, "matchday: cannot play: %s\n", why.c_str());
    renderer.Shutdown();
    window.Close();
    SDL_Quit();
    return kExitFailed;
  }
  auto dress = [&]() { matchday::DressForPlay(scene, teams, homeTeam, awayTeam); };
  const double sceneAt = Since(launch);
  dress();
  const double dressedAt = Since(launch);
  // Open play can be forced once, after a grace time, for runs that skip the menus.
  constexpr double kIntroGraceSeconds = 25.0;
  bool viaMenuFlow = false;
  auto openPlay = [&]() {
    if (!built.matchController) return;
    if (built.guiManager) built.guiManager->DisableActivePanels();
    game::StartOpenPlay(*built.matchController);
  };
  std::optional<matchday::AutoplayDriver> autoplay;
  if (opt.autoplay || opt.autoplayTournament) {
    auto* gc = built.gameController ? built.gameController : game::GameController::instance;
    int h = opt.homeTeam >= 0 ? opt.homeTeam : (gc ? gc->CurrentHomeTeamID : 0);
    int a = opt.awayTeam >= 0 ? opt.awayTeam : (gc ? gc->CurrentAwayTeamID : 1);
    // The real menus, through synthetic clicks and keys. Open play is never forced: on
    // a loaded machine the intro simply takes longer.
    autoplay.emplace(h, a, opt.virtualPad, opt.autoplayTournament);
    // Its shortened halves go through the test hooks, so a record of the session holds them.
    if (halfSeconds == 0) halfSeconds = autoplay->halfSeconds();
  }
  std::optional<matchday::MonkeyInput> monkey;
  if (opt.monkey) monkey.emplace(seed);
  // Every session is recorded: to --record FILE, else over the last session's record in the
  // data folder, so a player's bug report can carry the session that went wrong.
  matchday::SessionRecorder recorder;
  if (!replay) {
    std::string path = opt.recordFile;
    const std::string folder = engine::SettingsStore::DefaultFolder();
    if (path.empty() && !folder.empty()) path = folder + "/last-session.record";
    std::string why;
    if (!path.empty() &&
        !recorder.Open(path, matchday::SessionHeader(seed, homeTeam, awayTeam, halfSeconds, shootOut), why)) {
      if (!opt.recordFile.empty()) {
        std::fprintf(stderr, "matchday: %s\n", why.c_str());
        renderer.Shutdown();
        window.Close();
        SDL_Quit();
        return kExitFailed;
      }
      engine::Log::Write("matchday: this session is not recorded: " + why);
    }
  }
  engine::Time::targetFrameRate = kTargetFrameRate;

  // All frames; frames of open play; the work of those frames before the pacer's wait.
  std::vector<float> frameTimes, playFrameTimes, playWorkTimes;
  frameTimes.reserve(1 << 18);
  playFrameTimes.reserve(1 << 18);
  playWorkTimes.reserve(1 << 18);
  double firstFrameAt = -1.0;
  engine::FramePacer pacer;
  matchday::InputRouter input;  // keyboard, gamepad, focus: game commands and menu keys
  input.Open();
  matchday::TestHooks hooks(opt.trace, halfSeconds, shootOut);
  engine::ResolutionGovernor governor(1.0 / kTargetFrameRate);
  float dt = 1.f / kTargetFrameRate;
  std::vector<uint8_t> pixels;
  engine::UiDrawList uiList;
  int canvasW = 0, canvasH = 0;
  engine::Canvas* canvas = nullptr;
  // Window coordinates of mouse and touch events to drawable pixels (high-DPI screens).
  auto toPixels = [&](float x, float y) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window.handle(), &ww, &wh);
    window.DrawableSize(dw, dh);
    return engine::Vec2(ww > 0 ? x * dw / ww : x, wh > 0 ? y * dh / wh : y);
  };
  bool running = true;
  int exitCode = kExitOk;
  const double loopStart = Since(launch);
  long frames = 0;
  // Seconds of play the scene has been ticked through. Screenshots and --quit-after are
  // due on this clock, so a machine too loaded to keep up still shoots the same moments.
  double playClock = 0.0;

  while (running) {
    canvas = scene.FindComponent<engine::Canvas>();
    if (autoplay) autoplay->Frame(scene, window.handle(), Since(launch));
    if (monkey) monkey->Frame(scene);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) running = false;
      // Fullscreen keys before anything else: play takes every key, and Alt+Enter must not
      // also press the focused menu button.
      if (matchday::InputRouter::IsFullscreenToggle(ev)) {
        window.ToggleFullscreen();
        continue;
      }
      if (replay) continue;  // a replay's input is the record's, not this window's
      recorder.Event(ev, toPixels(1.f, 1.f));
#if MATCHDAY_HAS_ENGINE_UI_SDL
      // Game commands first, then the interface; during play the arrows steer the
      // footballer, not the menu focus (pause excepted).
      if (input.Dispatch(ev, scene, canvas, toPixels(1.f, 1.f))) continue;
#else
      if (input.Handle(ev, scene)) continue;
      if (canvas) {
        // Mouse is pointer 0; fingers 1..9 (the canvas tracks up to ten at once).
        int dw = 0, dh = 0;
        window.DrawableSize(dw, dh);
        if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
          canvas->PointerDown(0, toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        if (ev.type == SDL_MOUSEMOTION && ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK))
          canvas->PointerMove(0, toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        if (ev.type == SDL_MOUSEBUTTONUP && ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
          canvas->PointerUp(0, toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERMOTION || ev.type == SDL_FINGERUP) {
          int id = 1 + static_cast<int>(static_cast<unsigned long long>(ev.tfinger.fingerId) % (engine::Canvas::kMaxPointers - 1));
          engine::Vec2 at(ev.tfinger.x * dw, ev.tfinger.y * dh);
          if (ev.type == SDL_FINGERDOWN) canvas->PointerDown(id, at);
          else if (ev.type == SDL_FINGERMOTION) canvas->PointerMove(id, at);
          else canvas->PointerUp(id, at);
        }
      }
#endif
      // Esc not taken by the game (outside play) leaves fullscreen.
      if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE && window.isFullscreen()) window.ToggleFullscreen();
    }
    if (replay) replay->Inject(scene, input);
    const float stepDt = replay ? replay->dt() : std::min(dt, kMaxFrameSeconds);
    matchday::StepFrame(scene, input, hooks, stepDt, dress);
    playClock += stepDt;
    if (replay) {
      if (!replay->Check(scene)) {
        std::fprintf(stderr, "matchday: the replay left the record at frame %lld\n",
                     static_cast<long long>(replay->firstMismatch()));
        exitCode = kExitFailed;
        running = false;
      }
      if (replay->done()) running = false;
    } else {
      recorder.EndFrame(stepDt, scene);
    }
    if (engine::Device::IsQuitRequested()) running = false;
    if (viaMenuFlow && playClock > kIntroGraceSeconds) {
      viaMenuFlow = false;
      if (built.matchController && !built.matchController->PlayingMatch) openPlay();
    }

    int w = 0, h = 0;
    window.DrawableSize(w, h);
    renderer.Render(scene, w, h);
    if ((canvas = scene.FindComponent<engine::Canvas>()) != nullptr) {
      // A restart or exit rebuilds the interface at its reference size, so the canvas's own
      // size is compared as well as the window's.
      const engine::Vec2 size = canvas->screenSize();
      const bool canvasStale = w > 0 && h > 0 && (size.x != static_cast<float>(w) || size.y != static_cast<float>(h));
      // A replay's interface keeps the recorded sizes.
      if (!replay && (w != canvasW || h != canvasH || canvasStale)) {
        canvas->SetScreenSize(w, h);
        recorder.Screen(w, h);
        canvasW = w;
        canvasH = h;
      }
      engine::BuildUiDrawList(*canvas, uiList);
      input.FadeControls(uiList);
#if MATCHDAY_HAS_ENGINE_UI_SDL
      if (uiReady) uiRenderer.Render(uiList, w, h);
      else renderer.RenderUi(uiList, w, h);
#else
      renderer.RenderUi(uiList, w, h);
#endif
    }
    for (matchday::Screenshot& s : opt.screenshots) {
      if (s.done || playClock < s.at) continue;
      s.done = true;
      if (!renderer.ReadPixels(w, h, pixels) || !engine::WritePng(s.file, w, h, pixels)) {
        std::fprintf(stderr, "matchday: cannot write screenshot %s\n", s.file.c_str());
        exitCode = kExitFailed;
      }
    }
    window.Swap();
    if (firstFrameAt < 0.0) firstFrameAt = Since(launch);
    else logos.Step();
    dt = static_cast<float>(pacer.EndFrame());
    if (frames++ > 0) frameTimes.push_back(dt);
    if (frames > 1 && built.matchController && built.matchController->PlayingMatch) {
      playFrameTimes.push_back(dt);
      playWorkTimes.push_back(static_cast<float>(pacer.lastWorkSeconds()));
    }
    renderer.renderScale = governor.Frame(pacer.lastWorkSeconds());
    if (opt.quitAfter >= 0.0 && playClock >= opt.quitAfter) running = false;
  }

  // A screenshot asked for and never taken is a failed run, not a quiet success.
  for (const matchday::Screenshot& s : opt.screenshots)
    if (!s.done) {
      std::fprintf(stderr, "matchday: screenshot %s at %.2f s not taken (quit first)\n", s.file.c_str(), s.at);
      exitCode = kExitFailed;
    }
  if (opt.stats) {
    double run = Since(launch) - loopStart;
    std::printf("frames: %ld\n", frames);
    std::printf("fps: %.1f\n", run > 0 ? static_cast<double>(frames) / run : 0.0);
    std::printf("frame-ms p50: %.2f p95: %.2f p99: %.2f\n", Percentile(frameTimes, 0.5) * 1000.0,
                Percentile(frameTimes, 0.95) * 1000.0, Percentile(frameTimes, 0.99) * 1000.0);
    double playSeconds = 0.0;
    for (float t : playFrameTimes) playSeconds += t;
    std::printf("play: fps %.1f frame-ms p50: %.2f p95: %.2f p99: %.2f (%zu frames)\n",
                playSeconds > 0 ? static_cast<double>(playFrameTimes.size()) / playSeconds : 0.0,
                Percentile(playFrameTimes, 0.5) * 1000.0, Percentile(playFrameTimes, 0.95) * 1000.0,
                Percentile(playFrameTimes, 0.99) * 1000.0, playFrameTimes.size());
    // What a frame of play costs before the pacer waits: the headroom under the cap.
    std::printf("play: work-ms p50: %.2f p95: %.2f p99: %.2f\n", Percentile(playWorkTimes, 0.5) * 1000.0,
                Percentile(playWorkTimes, 0.95) * 1000.0, Percentile(playWorkTimes, 0.99) * 1000.0);
    std::printf("first-frame-s: %.3f (window %.3f, renderer+sound %.3f, scene %.3f, dressing %.3f)\n", firstFrameAt,
                windowAt, renderAt - windowAt, sceneAt - renderAt, dressedAt - sceneAt);
    std::printf("gl: %s%s\n", window.glDescription().c_str(), window.vsync() ? " (vsync)" : "");
    std::printf("draw-calls: %d triangles: %d render-scale: %.2f\n", renderer.stats().drawCalls,
                renderer.stats().triangles, renderer.renderScale);
  }
  engine::SettingsStore::Instance().FlushIfDirty();
  recorder.Close();
  if (replay && exitCode == kExitOk)
    std::printf("replay: %lld frames, every state hash as recorded\n", static_cast<long long>(replay->frame()));
#if MATCHDAY_HAS_ENGINE_AUDIO_SDL
  engine::AudioBackend::Attach(nullptr);
  audio.Close();
#endif
#if MATCHDAY_HAS_ENGINE_UI_SDL
  uiRenderer.Shutdown();
#endif
  input.Close();
  renderer.Shutdown();
  window.Close();
  SDL_Quit();
  return exitCode;
}
