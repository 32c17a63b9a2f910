// Start-up work of the windowed game that runs before its first frame, on the CPU: the
// 32 team logos, the kit textures of a match, the humanoid meshes and the stadium's
// looks; and the GL side of a frame of open play (below). Whole-game frame rates and the
// time to the first frame are measured by `matchday --stats`.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GlMatchFrame.h"
#include "apps/matchday/Dresser.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "game/look/Humanoid.h"
#include "game/look/Stadium.h"
#include "game/look/TeamLook.h"
#include "game/look/TextureGen.h"

namespace {

const std::vector<game::TeamLook>& Teams() {
  static std::vector<game::TeamLook> t = game::LoadTeamLooks(game::TeamTablePath());
  return t;
}

void BM_AllTeamLogos(benchmark::State& state) {
  for (auto _ : state)
    for (const game::TeamLook& t : Teams()) benchmark::DoNotOptimize(game::texgen::Flag(t.flag, 64));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Teams().size()));
}
BENCHMARK(BM_AllTeamLogos)->Unit(benchmark::kMillisecond);

void BM_MatchKits(benchmark::State& state) {
  // Both sides' outfield and goalkeeper kits and the referee's: five textures.
  const game::TeamLook& home = Teams().at(12);
  const game::TeamLook& away = Teams().at(15);
  for (auto _ : state) {
    for (const game::KitLook* k : {&home.home, &away.away, &home.goalkeeper, &away.goalkeeper, &home.away})
      benchmark::DoNotOptimize(game::texgen::Kit(*k));
  }
}
BENCHMARK(BM_MatchKits)->Unit(benchmark::kMillisecond);

void BM_StadiumTextures(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::texgen::Ball());
    benchmark::DoNotOptimize(game::texgen::Crowd(7));
    benchmark::DoNotOptimize(game::texgen::Crowd(11));
    benchmark::DoNotOptimize(game::texgen::Board("FOOTBALL CUP", {20, 60, 160, 255}, {255, 255, 255, 255}));
  }
}
BENCHMARK(BM_StadiumTextures)->Unit(benchmark::kMillisecond);

void BM_FootballerMeshes(benchmark::State& state) {
  // 22 numbered bodies plus the nine hair shapes and the boots, as a match dresses them.
  for (auto _ : state) {
    for (int n = 1; n <= 22; ++n) benchmark::DoNotOptimize(game::humanoid::Body({n, n == 1 || n == 12, n == 1 || n == 12}));
    for (int h = 0; h < game::humanoid::kHairStyles; ++h) benchmark::DoNotOptimize(game::humanoid::Hair(h));
    benchmark::DoNotOptimize(game::humanoid::Boots());
  }
}
BENCHMARK(BM_FootballerMeshes)->Unit(benchmark::kMillisecond);

void BM_StadiumLooks(benchmark::State& state) {
  for (auto _ : state) {
    engine::Scene scene;
    benchmark::DoNotOptimize(game::BuildStadium(scene, game::StadiumLayout{}));
  }
}
BENCHMARK(BM_StadiumLooks)->Unit(benchmark::kMillisecond);

}  // namespace

// The 3D frame of open play on a real GL context (software GL here): the match scene from
// assets/ with both sides and the referee on the pitch and the match camera, drawn at
// 1280x720 into an offscreen window and finished (glFinish) each iteration, so the time
// is the frame's whole cost on the GL side. Arg 1 draws the sun's shadows, 0 leaves them
// out. SDL_VIDEODRIVER picks the window back end (offscreen by default);
// MATCHDAY_BENCH_SHOT=<file.png> saves the frame that is measured.
namespace {

constexpr int kFrameW = 1280, kFrameH = 720;

struct MatchFrame : benchsupport::GlMatchFrame {
  bool Open() {
    if (!OpenWindow(kFrameW, kFrameH)) return false;
    engine::Random::Seed(1);
    if (!BuildMatch()) return false;
    // Dressed as the windowed game dresses it: humanoids in kits, the stadium, the ball.
    matchday::DressScene(*scene, Teams().at(12), Teams().at(15));
    game::StartOpenPlay(*built.matchController);
    for (int i = 0; i < 240; ++i) scene->Tick(1.f / 60.f);  // play under way
    return true;
  }
};

void BM_MatchFrame(benchmark::State& state) {
  MatchFrame* f = benchsupport::Shared<MatchFrame>(state, "render_bench");
  if (!f) return;
  auto* light = f->scene->FindComponent<engine::Light>();
  const bool shadows = light && light->shadows;
  if (light) light->shadows = state.range(0) != 0;
  f->renderer.Render(*f->scene, kFrameW, kFrameH);  // first sight of every mesh and texture
  glFinish();
  for (auto _ : state) {
    f->renderer.Render(*f->scene, kFrameW, kFrameH);
    glFinish();
  }
  state.counters["draw_calls"] = f->renderer.stats().drawCalls;
  state.counters["triangles"] = f->renderer.stats().triangles;
  if (state.range(0)) f->SaveShot("render_bench");
  if (light) light->shadows = shadows;
}
BENCHMARK(BM_MatchFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
