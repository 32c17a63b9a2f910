// Start-up work of the windowed game that runs before its first frame, on the CPU: the
// 32 team logos, the kit textures of a match, the humanoid meshes and the stadium's
// looks. The GL side is measured by `matchday --stats` (frame times, time to first frame).
#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/render/Humanoid.h"
#include "engine/render/Stadium.h"
#include "engine/render/TeamLook.h"
#include "engine/render/TextureGen.h"

namespace {

const std::vector<engine::TeamLook>& Teams() {
  static std::vector<engine::TeamLook> t = engine::LoadTeamLooks(engine::TeamTablePath());
  return t;
}

void BM_AllTeamLogos(benchmark::State& state) {
  for (auto _ : state)
    for (const engine::TeamLook& t : Teams()) benchmark::DoNotOptimize(engine::texgen::Flag(t.flag, 64));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Teams().size()));
}
BENCHMARK(BM_AllTeamLogos)->Unit(benchmark::kMillisecond);

void BM_MatchKits(benchmark::State& state) {
  // Both sides' outfield and goalkeeper kits and the referee's: five textures.
  const engine::TeamLook& home = Teams().at(12);
  const engine::TeamLook& away = Teams().at(15);
  for (auto _ : state) {
    for (const engine::KitLook* k : {&home.home, &away.away, &home.goalkeeper, &away.goalkeeper, &home.away})
      benchmark::DoNotOptimize(engine::texgen::Kit(*k));
  }
}
BENCHMARK(BM_MatchKits)->Unit(benchmark::kMillisecond);

void BM_StadiumTextures(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::texgen::Ball());
    benchmark::DoNotOptimize(engine::texgen::Crowd(7));
    benchmark::DoNotOptimize(engine::texgen::Crowd(11));
    benchmark::DoNotOptimize(engine::texgen::Board("FOOTBALL CUP", {20, 60, 160, 255}, {255, 255, 255, 255}));
  }
}
BENCHMARK(BM_StadiumTextures)->Unit(benchmark::kMillisecond);

void BM_FootballerMeshes(benchmark::State& state) {
  // 22 numbered bodies plus the nine hair shapes and the boots, as a match dresses them.
  for (auto _ : state) {
    for (int n = 1; n <= 22; ++n) benchmark::DoNotOptimize(engine::humanoid::Body({n, n == 1 || n == 12, n == 1 || n == 12}));
    for (int h = 0; h < engine::humanoid::kHairStyles; ++h) benchmark::DoNotOptimize(engine::humanoid::Hair(h));
    benchmark::DoNotOptimize(engine::humanoid::Boots());
  }
}
BENCHMARK(BM_FootballerMeshes)->Unit(benchmark::kMillisecond);

void BM_StadiumLooks(benchmark::State& state) {
  for (auto _ : state) {
    engine::Scene scene;
    benchmark::DoNotOptimize(engine::BuildStadium(scene, engine::StadiumLayout{}));
  }
}
BENCHMARK(BM_StadiumLooks)->Unit(benchmark::kMillisecond);

}  // namespace
