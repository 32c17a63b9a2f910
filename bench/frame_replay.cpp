// Replays a recorded session (matchday --record FILE) in a hidden window at its recorded
// time steps and draws every frame as the game does (3D view, then the interface), so
// two builds of the renderer can be compared on the very same frames:
//   frame_replay RECORD [--shots DIR --at N,N,...] [--time FIRST:LAST] [--fragments [--draws]] [--slow MS]
//                [--trace] [--last N]
// --shots writes DIR/frame-N.png of the listed frames (compare two builds' folders with
// ImageMagick's `compare -metric AE`). --time prints the work of frames FIRST..LAST
// (step, draw, swap, glFinish) as percentiles in ms; --slow MS lists the timed frames over MS
// with their parts (step, 3D view, interface with swap and finish). --fragments prints the fragments
// shaded per pixel over those frames, pass by pass and the interface's (pipeline
// statistics queries; the frames are then waited on pass by pass, so time apart); --draws adds
// the surface passes' fragments draw by draw (object and submesh, the largest first; the
// shadow pass as its depth tiles and its ground polygons) and the
// interface's items by the screen area they cover. The record may come
// from another build: the renderer does not change play, and every frame's state hash is
// still checked (a difference is reported, the replay goes on). --trace prints the test
// hooks' trace with each frame's number, to find the frames worth a picture; --last N
// stops after frame N.
#include <epoxy/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apps/matchday/TestHooks.h"
#include "bench/BenchWindow.h"
#include "apps/matchday/Input.h"
#include "apps/matchday/Replay.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/sdl/GLRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/sdl/UiRenderer.h"
#include "game/replay/BuildIdentity.h"
#include "game/replay/MatchRecord.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: frame_replay RECORD [--shots DIR --at N,N,...] [--time FIRST:LAST] [--fragments [--draws]] [--slow MS] [--trace] [--last N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string recordFile = argv[1], shotDir;
  std::set<long> shotFrames;
  long timeFirst = -1, timeLast = -1;
  bool fragments = false, trace = false, draws = false;
  long lastFrame = -1;
  double slowMs = 0.0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--shots" && i + 1 < argc) shotDir = argv[++i];
    else if (a == "--at" && i + 1 < argc) {
      std::string list = argv[++i];
      for (size_t p = 0; p < list.size();) {
        size_t q = list.find(',', p);
        if (q == std::string::npos) q = list.size();
        shotFrames.insert(std::strtol(list.substr(p, q - p).c_str(), nullptr, 10));
        p = q + 1;
      }
    } else if (a == "--time" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%ld:%ld", &timeFirst, &timeLast) != 2) return Usage();
    } else if (a == "--fragments") fragments = true;
    else if (a == "--draws") draws = fragments = true;
    else if (a == "--trace") trace = true;
    else if (a == "--last" && i + 1 < argc) lastFrame = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--slow" && i + 1 < argc) slowMs = std::strtod(argv[++i], nullptr);
    else return Usage();
  }
  game::MatchRecord record;
  std::string error;
  if (!game::ReadMatchRecord(recordFile, record, error)) {
    std::fprintf(stderr, "frame_replay: %s\n", error.c_str());
    return 1;
  }
  record.build = game::BuildIdentity();  // drawn by this build; play is checked by hash
  if (std::string why = game::ReplayRefusal(record, game::DataDigest(matchday::AssetFolder())); !why.empty()) {
    std::fprintf(stderr, "frame_replay: %s\n", why.c_str());
    return 1;
  }
  matchday::SessionReplay replay(record);
  int w = 1280, h = 720;
  replay.FirstScreen(w, h);
  if (w <= 0 || h <= 0) w = 1280, h = 720;
  engine::Window window;
  engine::GLRenderer renderer;
  engine::UiRenderer ui;
  if (!benchsupport::OpenHiddenWindow(window, w, h, error) || !renderer.Init(window.isGles(), error) ||
      !ui.Init(window.isGles(), error)) {
    std::fprintf(stderr, "frame_replay: %s\n", error.c_str());
    return 1;
  }
  renderer.countFragments = fragments;
  renderer.countDrawFragments = draws;
  // --draws: fragments by pass, object and submesh; interface pixels by object.
  std::map<std::string, double> drawSums, uiAreas;
  // The interface's fragments, counted here as the renderer counts its passes'.
  GLuint uiQuery = 0;
  GLuint64 uiFragments = 0, uiFragmentSum = 0;
  if (fragments && (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")))
    glGenQueries(1, &uiQuery);
  matchday::BeginReplayedSession(record);
  const std::vector<game::TeamLook> teams = matchday::LoadLooksForPlay();
  game::MatchSceneBuild built;
  engine::Scene scene([&built](engine::Scene& s) { built = matchday::BuildPlayScene(s); });
  scene.Build();
  auto dress = [&] { matchday::DressForPlay(scene, teams, record.homeTeam, record.awayTeam); };
  dress();
  matchday::InputRouter input;
  matchday::TestHooks hooks(trace, record.halfSeconds, record.shootOut);
  engine::UiDrawList uiList;
  std::vector<uint8_t> pixels;
  std::vector<double> work;
  engine::PassFragments fragmentSum{};
  long fragmentFrames = 0;
  bool mismatchSaid = false;
  using Clock = std::chrono::steady_clock;
  for (long frame = 0; !replay.done() && (lastFrame < 0 || frame <= lastFrame); ++frame) {
    const auto start = Clock::now();
    if (trace) std::printf("frame %ld\n", frame);
    replay.Inject(scene, input);
    matchday::StepFrame(scene, input, hooks, replay.dt(), dress);
    const auto stepped = Clock::now();
    if (!replay.Check(scene) && !mismatchSaid) {
      mismatchSaid = true;
      std::fprintf(stderr, "frame_replay: the state hash left the record at frame %lld\n",
                   static_cast<long long>(replay.firstMismatch()));
    }
    window.DrawableSize(w, h);
    renderer.Render(scene, w, h);
    const auto drawn3d = Clock::now();
    if (auto* canvas = scene.FindComponent<engine::Canvas>()) {
      engine::BuildUiDrawList(*canvas, uiList);
      input.FadeControls(uiList);
      if (fragments && uiQuery) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, uiQuery);
      ui.Render(uiList, w, h);
      if (fragments && uiQuery) {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        glGetQueryObjectui64v(uiQuery, GL_QUERY_RESULT, &uiFragments);
      }
    }
    const bool timed = frame >= timeFirst && frame <= timeLast;
    if (shotFrames.count(frame) && !shotDir.empty()) {
      const std::string file = shotDir + "/frame-" + std::to_string(frame) + ".png";
      if (!renderer.ReadPixels(w, h, pixels) || !engine::WritePng(file, w, h, pixels))
        std::fprintf(stderr, "frame_replay: cannot write %s\n", file.c_str());
    }
    window.Swap();
    if (timed) {
      glFinish();
      const auto end = Clock::now();
      work.push_back(std::chrono::duration<double>(end - start).count());
      if (slowMs > 0.0 && work.back() * 1e3 > slowMs) {
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        std::printf("slow frame %ld %.2f ms: step %.2f 3d %.2f interface+swap+finish %.2f\n", frame, work.back() * 1e3,
                    ms(stepped - start), ms(drawn3d - stepped), ms(end - drawn3d));
      }
      if (fragments) {
        const engine::PassFragments& f = renderer.stats().fragments;
        for (size_t p = 0; p < f.size(); ++p) fragmentSum[p] += f[p];
        uiFragmentSum += uiFragments;
        ++fragmentFrames;
        for (const engine::DrawFragments& d : renderer.stats().draws)
          drawSums[std::string(engine::kPassNames[static_cast<size_t>(d.pass)]) + " " + d.object +
                   (d.submesh == engine::kWholePass ? "" : d.submesh < 0 ? " lines" : " #" + std::to_string(d.submesh))] += static_cast<double>(d.fragments);
        if (draws)
          for (const engine::UiDrawItem& item : uiList.items()) {
            const engine::Component* c = item.kind == engine::UiDrawItem::Kind::Text
                                             ? static_cast<const engine::Component*>(item.text)
                                             : static_cast<const engine::Component*>(item.image);
            const char* kind = item.kind == engine::UiDrawItem::Kind::Text ? "text " : "image ";
            uiAreas[kind + (c ? c->gameObject->name : std::string("?"))] +=
                static_cast<double>(std::max(0.f, item.rect.width()) * std::max(0.f, item.rect.height()));
          }
      }
    }
    benchsupport::DrainEvents();
  }
  benchsupport::PrintWorkTimes(work);
  if (fragmentFrames > 0) {
    const double px = static_cast<double>(w) * h * static_cast<double>(fragmentFrames);
    double all = 0.0;
    for (size_t p = 0; p < fragmentSum.size(); ++p) {
      all += static_cast<double>(fragmentSum[p]);
      std::printf("fragments-per-pixel %-12s %.3f\n", engine::kPassNames[p], static_cast<double>(fragmentSum[p]) / px);
    }
    std::printf("fragments-per-pixel %-12s %.3f\n", "3d-view", all / px);
    std::printf("fragments-per-pixel %-12s %.3f\n", "interface", static_cast<double>(uiFragmentSum) / px);
    std::printf("fragments-per-pixel %-12s %.3f\n", "all", (all + static_cast<double>(uiFragmentSum)) / px);
    // The largest first, down to a thousandth of the screen.
    auto largest = [px](const std::map<std::string, double>& sums, const char* what) {
      std::vector<std::pair<double, std::string>> byShare;
      for (const auto& [name, n] : sums) byShare.emplace_back(n / px, name);
      std::sort(byShare.rbegin(), byShare.rend());
      for (const auto& [share, name] : byShare)
        if (share >= 0.001) std::printf("%s %.3f %s\n", what, share, name.c_str());
    };
    largest(drawSums, "draw-fragments-per-pixel");
    largest(uiAreas, "interface-area-per-pixel");
  }
  ui.Shutdown();
  renderer.Shutdown();
  window.Close();
  SDL_Quit();
  return 0;
}
