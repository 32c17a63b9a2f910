// What the interface costs the GPU side of a frame: the real match scene and its
// interface from assets/ui, in open play at 1280x720, drawn by the interface renderer
// over a drawn 3D frame into an offscreen GL window (software GL here). Each iteration
// is one interface pass followed by glFinish, so the time is the pass's whole cost, not
// just its command submission. SDL_VIDEODRIVER picks the window back end (offscreen by
// default); MATCHDAY_BENCH_SHOT=<file.png> saves the frame that is measured.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "GlMatchFrame.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/sdl/UiRenderer.h"
#include "game/flow/GUIManager.h"
#include "game/match/MatchController.h"
#include "game/view/InterfaceIds.h"
#include "game/view/MiniFieldObject.h"

// Heap allocations made through operator new (the game's; the GL driver's own are not
// seen), so the steady pass can show it allocates nothing per frame.
namespace {

using namespace game::ids;
std::atomic<long> gAllocations{0};
}
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// GCC pairs the replaced operators' malloc and free with its own new and delete and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The match in open play with its interface, over a 3D frame drawn once.
struct Hud : benchsupport::GlMatchFrame {
  engine::UiRenderer ui;
  engine::Canvas* canvas = nullptr;
  engine::UiDrawList list;

  bool Open() {
    if (!OpenWindow(kWidth, kHeight) || !ui.Init(window.isGles(), error) || !BuildMatch()) return false;
    game::WireMatchHud(*scene);
    game::StartOpenPlay(*built.matchController);
    game::GUIManager& gui = *built.guiManager;
    gui.UpdateLabelText(16, "South Africa");
    gui.UpdateLabelText(17, "Switzerland");
    gui.UpdateLabelText(kLabelClock, "38:40");
    gui.EnablePanel(kPanelScoreboard);
    for (int i = 0; i < 120; ++i) scene->Tick(1.f / 60.f);  // play under way, panels shown
    canvas = scene->FindComponent<engine::Canvas>();
    if (!canvas) {
      error = "match scene has no canvas";
      return false;
    }
    canvas->SetScreenSize(kWidth, kHeight);
    engine::BuildUiDrawList(*canvas, list);
    DrawScene();
    return true;
  }

  void DrawScene() {
    renderer.Render(*scene, kWidth, kHeight);
    glFinish();
  }

  // The measured frame as a whole: the 3D frame with the interface over it.
  void SaveFrame() {
    if (!ShotFile()) return;
    DrawScene();
    ui.Render(list, kWidth, kHeight);
    SaveShot("ui_render_bench");
  }
};

// Steady play: nothing on the interface changes between frames but the markers.
void BM_MatchHudSteady(benchmark::State& state) {
  Hud* hud = benchsupport::Shared<Hud>(state, "ui_render_bench");
  if (!hud) return;
  for (int i = 0; i < 3; ++i) hud->ui.Render(hud->list, kWidth, kHeight);  // first sight, copies made
  glFinish();
  const long allocationsBefore = gAllocations.load();
  for (auto _ : state) {
    hud->ui.Render(hud->list, kWidth, kHeight);
    glFinish();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = hud->ui.drawCalls();
  state.counters["items"] = static_cast<double>(hud->list.items().size());
  hud->SaveFrame();
}
BENCHMARK(BM_MatchHudSteady)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The worst case of a changing text: the clock shows a new value every frame (in play it
// changes once a second, the scores rarely).
void BM_MatchHudClockEveryFrame(benchmark::State& state) {
  Hud* hud = benchsupport::Shared<Hud>(state, "ui_render_bench");
  if (!hud) return;
  game::GUIManager& gui = *hud->built.guiManager;
  char clock[8];
  int second = 0;
  for (auto _ : state) {
    std::snprintf(clock, sizeof clock, "%02d:%02d", 40 + second / 60 % 50, second % 60);
    ++second;
    gui.UpdateLabelText(kLabelClock, clock);
    engine::BuildUiDrawList(*hud->canvas, hud->list);
    hud->ui.Render(hud->list, kWidth, kHeight);
    glFinish();
  }
  gui.UpdateLabelText(kLabelClock, "38:40");
  engine::BuildUiDrawList(*hud->canvas, hud->list);
}
BENCHMARK(BM_MatchHudClockEveryFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The CPU side that runs before the pass each frame: flattening the interface.
void BM_MatchHudDrawList(benchmark::State& state) {
  Hud* hud = benchsupport::Shared<Hud>(state, "ui_render_bench");
  if (!hud) return;
  for (auto _ : state) {
    engine::BuildUiDrawList(*hud->canvas, hud->list);
    benchmark::DoNotOptimize(hud->list.items().data());
  }
}
BENCHMARK(BM_MatchHudDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
