// --monkey: random key presses during play on top of --autoplay, for soak runs and
// replay checks. Seeded, with a stream of its own (the game's random stream is left
// alone); it pushes SDL events as a person's keyboard would: steering keys held for a
// while, pass, shoot and run, now and then a pause or a lost focus that it then undoes.
// Owned by main; Frame once a frame before the events are polled.
#pragma once
#include <cstdint>
#include <random>

namespace engine {
class Scene;
}

namespace matchday {

class MonkeyInput {
 public:
  explicit MonkeyInput(uint32_t seed) : rng_(seed ^ 0x6d6f6e6bu) {}
  void Frame(engine::Scene& scene);

 private:
  void Key(int scancode, int sym, bool down);
  void Window(int event);

  std::mt19937 rng_;
  uint32_t held_ = 0;      // steering and run keys held, one bit each
  int undoIn_ = -1;        // frames until a pause or focus loss is undone
  bool focusLost_ = false;
};

}  // namespace matchday
