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
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/matchday/AppOptions.h"
#include "apps/matchday/Autoplay.h"
#include "apps/matchday/Dresser.h"
#include "apps/matchday/FrameTimes.h"
#include "apps/matchday/Input.h"
#include "apps/matchday/MonkeyInput.h"
#include "apps/matchday/Replay.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/MemoryReturner.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/sdl/FrameLoop.h"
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
#include "game/sound/SoundCatalogue.h"
#include "game/playview/PlayView.h"
#include "game/view/MiniFieldObject.h"
#if MATCHDAY_HAS_ENGINE_AUDIO_SDL
#include "engine/audio/AudioSource.h"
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

// Reads and checks the record --replay names; the window opens at its first interface size.
// False (said on stderr) when it cannot be replayed here.
bool ReadReplay(matchday::AppOptions& opt, std::optional<matchday::SessionReplay>& replay) {
  game::MatchRecord record;
  std::string why;
  if (!game::ReadMatchRecord(opt.replayFile, record, why)) {
    std::fprintf(stderr, "matchday: %s\n", why.c_str());
    return false;
  }
  if (why = game::ReplayRefusal(record, game::DataDigest(matchday::AssetFolder())); !why.empty()) {
    std::fprintf(stderr, "matchday: %s: %s\n", opt.replayFile.c_str(), why.c_str());
    return false;
  }
  replay.emplace(std::move(record));
  int w = 0, h = 0;
  replay->FirstScreen(w, h);
  if (w > 0 && h > 0) {
    opt.width = w;
    opt.height = h;
  }
  return true;
}

// Every session is recorded: to --record FILE, else over the last session's record in the
// data folder, so a player's bug report can carry the session that went wrong. False
// (said on stderr) only when the --record file cannot be written.
bool OpenSessionRecord(matchday::SessionRecorder& recorder, const matchday::AppOptions& opt,
                       const game::MatchRecord& header) {
  std::string path = opt.recordFile;
  const std::string folder = engine::SettingsStore::DefaultFolder();
  if (path.empty() && !folder.empty()) path = folder + "/last-session.record";
  std::string why;
  if (path.empty() || recorder.Open(path, header, why)) return true;
  if (!opt.recordFile.empty()) {
    std::fprintf(stderr, "matchday: %s\n", why.c_str());
    return false;
  }
  engine::Log::Write("matchday: this session is not recorded: " + why);
  return true;
}

#if !MATCHDAY_HAS_ENGINE_UI_SDL
// Without the interface back end's input: mouse and touch as the canvas's pointers. Mouse
// is pointer 0; fingers 1..9 (the canvas tracks up to ten at once).
void FeedPointers(const SDL_Event& ev, engine::Canvas& canvas, const engine::Window& window, engine::Vec2 toPixels) {
  int dw = 0, dh = 0;
  window.DrawableSize(dw, dh);
  auto at = [&](Sint32 x, Sint32 y) { return engine::Vec2(static_cast<float>(x), static_cast<float>(y)) * toPixels; };
  if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
    canvas.PointerDown(0, at(ev.button.x, ev.button.y));
  if (ev.type == SDL_MOUSEMOTION && ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK))
    canvas.PointerMove(0, at(ev.motion.x, ev.motion.y));
  if (ev.type == SDL_MOUSEBUTTONUP && ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
    canvas.PointerUp(0, at(ev.button.x, ev.button.y));
  if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERMOTION || ev.type == SDL_FINGERUP) {
    int id = 1 + static_cast<int>(static_cast<unsigned long long>(ev.tfinger.fingerId) % (engine::Canvas::kMaxPointers - 1));
    engine::Vec2 finger(ev.tfinger.x * dw, ev.tfinger.y * dh);
    if (ev.type == SDL_FINGERDOWN) canvas.PointerDown(id, finger);
    else if (ev.type == SDL_FINGERMOTION) canvas.PointerMove(id, finger);
    else canvas.PointerUp(id, finger);
  }
}
#endif

// What --stats prints: frames, frame times (all, and in open play with the work before the
// pacer's wait), the start-up's milestones, the GL context and the last frame's draw.
struct RunTimes {
  const matchday::FrameTimes& frameTimes;
  const matchday::FrameTimes& playFrameTimes;
  const matchday::FrameTimes& playWorkTimes;
  long frames;
  double runSeconds;  // of the frame loop
  double windowAt, renderAt, sceneAt, dressedAt, firstFrameAt;  // seconds from launch
};

void PrintStats(const RunTimes& t, const engine::Window& window, const engine::GLRenderer& renderer) {
  std::printf("frames: %ld\n", t.frames);
  std::printf("fps: %.1f\n", t.runSeconds > 0 ? static_cast<double>(t.frames) / t.runSeconds : 0.0);
  std::printf("frame-ms p50: %.2f p95: %.2f p99: %.2f\n", t.frameTimes.Percentile(0.5) * 1000.0,
              t.frameTimes.Percentile(0.95) * 1000.0, t.frameTimes.Percentile(0.99) * 1000.0);
  const double playSeconds = t.playFrameTimes.totalSeconds();
  std::printf("play: fps %.1f frame-ms p50: %.2f p95: %.2f p99: %.2f (%llu frames)\n",
              playSeconds > 0 ? static_cast<double>(t.playFrameTimes.count()) / playSeconds : 0.0,
              t.playFrameTimes.Percentile(0.5) * 1000.0, t.playFrameTimes.Percentile(0.95) * 1000.0,
              t.playFrameTimes.Percentile(0.99) * 1000.0, static_cast<unsigned long long>(t.playFrameTimes.count()));
  // What a frame of play costs before the pacer waits: the headroom under the cap.
  std::printf("play: work-ms p50: %.2f p95: %.2f p99: %.2f\n", t.playWorkTimes.Percentile(0.5) * 1000.0,
              t.playWorkTimes.Percentile(0.95) * 1000.0, t.playWorkTimes.Percentile(0.99) * 1000.0);
  std::printf("first-frame-s: %.3f (window %.3f, renderer+sound %.3f, scene %.3f, dressing %.3f)\n", t.firstFrameAt,
              t.windowAt, t.renderAt - t.windowAt, t.sceneAt - t.renderAt, t.dressedAt - t.sceneAt);
  std::printf("gl: %s%s\n", window.glDescription().c_str(), window.vsync() ? " (vsync)" : "");
  std::printf("draw-calls: %d triangles: %d render-scale: %.2f\n", renderer.stats().drawCalls,
              renderer.stats().triangles, renderer.renderScale);
}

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
  // Diagnostics go to the data folder's log; the terminal gets them with --verbose only.
  engine::Log::SetVerbose(opt.verbose);
  engine::Log::OpenFileIn(engine::SettingsStore::DefaultFolder(), "matchday.log");
  // --replay: the record is read and checked before any window opens.
  std::optional<matchday::SessionReplay> replay;
  if (!opt.replayFile.empty() && !ReadReplay(opt, replay)) return kExitFailed;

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
  // The interface's renderer: without it no menu can be seen or used, so the game stops.
  engine::UiRenderer uiRenderer;
  if (!uiRenderer.Init(window.isGles(), error)) {
    std::fprintf(stderr, "matchday: interface renderer: %s\n", error.c_str());
    renderer.Shutdown();
    window.Close();
    SDL_Quit();
    return kExitFailed;
  }
#endif
  game::RegisterGameSounds();  // before the device renders the clips
#if MATCHDAY_HAS_ENGINE_AUDIO_SDL
  // The sound device opens and the clips are synthesized beside the scene's building and
  // the first frame; the back end is attached once that frame is shown (below).
  engine::SdlAudioBackend audio;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A web page has no threads: the device opens when the first frame asks for it.
  constexpr std::launch kAudioLaunch = std::launch::deferred;
#else
  constexpr std::launch kAudioLaunch = std::launch::async;
#endif
  std::future<bool> audioOpened = std::async(kAudioLaunch, [&audio] { return audio.Open(); });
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
  matchday::SessionRecorder recorder;
  if (!replay &&
      !OpenSessionRecord(recorder, opt, matchday::SessionHeader(seed, homeTeam, awayTeam, halfSeconds, shootOut))) {
    renderer.Shutdown();
    window.Close();
    SDL_Quit();
    return kExitFailed;
  }
  engine::Time::targetFrameRate = kTargetFrameRate;

  // All frames; frames of open play; the work of those frames before the pacer's wait.
  // Held on the heap (300 KB of bins) for --stats only; fixed however long the session.
  std::unique_ptr<matchday::FrameTimes[]> times;
  if (opt.stats) times = std::make_unique<matchday::FrameTimes[]>(3);
  double firstFrameAt = -1.0;
  engine::FramePacer pacer;
  engine::MemoryReturner memoryReturner;  // what start-up and the driver free goes back to the system
  matchday::InputRouter input;  // keyboard, gamepad, focus: game commands and menu keys
  input.Open();
  matchday::TestHooks hooks(opt.trace, halfSeconds, shootOut);
  engine::ResolutionGovernor governor(1.0 / kTargetFrameRate);
  float dt = 1.f / kTargetFrameRate;
  std::vector<uint8_t> pixels;
  engine::UiDrawList uiList;
  int canvasW = 0, canvasH = 0;
  engine::Canvas* canvas = nullptr;
  // The scene's canvases, gathered again only when its objects or components change.
  std::vector<engine::Canvas*> canvases;
  uint64_t canvasesVersion = ~uint64_t{0};
  auto activeCanvas = [&]() -> engine::Canvas* {
    if (canvasesVersion != scene.structureVersion()) {
      scene.FindComponents(canvases);
      canvasesVersion = scene.structureVersion();
    }
    for (engine::Canvas* c : canvases)
      if (c->gameObject->activeInHierarchy()) return c;
    return nullptr;
  };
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

  // The browser's animation frame calls this in a web page; a plain loop on the desktop.
  engine::RunFrames([&]() -> bool {
    canvas = activeCanvas();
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
      if (canvas) FeedPointers(ev, *canvas, window, toPixels(1.f, 1.f));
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
    if ((canvas = activeCanvas()) != nullptr) {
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
      if (const auto* playView = scene.FindComponent<game::PlayView>()) playView->FadeControlsOverBall(uiList);
#if MATCHDAY_HAS_ENGINE_UI_SDL
      uiRenderer.Render(uiList, w, h);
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
    if (firstFrameAt < 0.0) {
      firstFrameAt = Since(launch);
#if MATCHDAY_HAS_ENGINE_AUDIO_SDL
      if (audioOpened.get()) {
        engine::AudioBackend::Attach(&audio);
        // What started playing before the device was there (the menu music) starts now.
        std::vector<engine::AudioSource*> sources;
        scene.FindComponents(sources);
        for (engine::AudioSource* a : sources)
          if (a->isPlaying()) a->Play();
      }
#endif
    } else {
      logos.Step();
    }
    dt = static_cast<float>(pacer.EndFrame());
    if (frames++ > 0 && times) times[0].Add(dt);
    if (frames > 1 && times && built.matchController && built.matchController->PlayingMatch) {
      times[1].Add(dt);
      times[2].Add(pacer.lastWorkSeconds());
    }
    renderer.renderScale = governor.Frame(pacer.lastWorkSeconds());
    if (opt.quitAfter >= 0.0 && playClock >= opt.quitAfter) running = false;
    return running;
  });

  // A screenshot asked for and never taken is a failed run, not a quiet success.
  for (const matchday::Screenshot& s : opt.screenshots)
    if (!s.done) {
      std::fprintf(stderr, "matchday: screenshot %s at %.2f s not taken (quit first)\n", s.file.c_str(), s.at);
      exitCode = kExitFailed;
    }
  if (opt.stats) {
    const RunTimes run{times[0], times[1], times[2], frames, Since(launch) - loopStart,
                       windowAt, renderAt, sceneAt, dressedAt, firstFrameAt};
    PrintStats(run, window, renderer);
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
