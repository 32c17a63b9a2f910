// Start-up cost of making the game's sounds: all seven clips must be ready in well
// under 100 ms in a Release build, since the window waits for them before the menu.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClips.h"
#include "game/sound/SoundCatalogue.h"

namespace {

void BM_SynthesizeAllClips(benchmark::State& state) {
  game::RegisterGameSounds();
  for (auto _ : state) {
    auto clips = engine::SynthesizeAll();
    benchmark::DoNotOptimize(clips.data());
  }
}
// Wall time: the clips are rendered on several threads.
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SynthesizeClip(benchmark::State& state) {
  const auto name = game::GameSounds()[size_t(state.range(0))].name;
  state.SetLabel(std::string(name));
  for (auto _ : state) {
    auto clip = game::SynthesizeClip(name);
    benchmark::DoNotOptimize(clip.samples.data());
  }
}
BENCHMARK(BM_SynthesizeClip)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
