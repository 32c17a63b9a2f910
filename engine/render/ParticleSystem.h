// A burst effect (the goal celebration's confetti or fireworks). Particles live in a
// fixed pool allocated once and advance in scaled time, so a paused game freezes them.
// Simulation is lazy: Update only queues each frame's time step, and the pool catches up
// when someone reads it (particles(), aliveCount()) or when the queue fills. A reader
// every frame (the renderer) sees exactly the frame-by-frame simulation; with no reader
// (the headless match) an effect that has certainly died out is dropped unsimulated.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleSystem : public ComponentOf<ParticleSystem> {
 public:
  enum class Kind { Confetti, Fireworks };
  static constexpr int kMaxParticles = 600;
  static constexpr int kMaxColors = 6;

  struct Particle {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    Vec4 color{1.f};
    float age = 0.f;
    float life = 0.f;  // 0: dead
    float size = 0.2f;
    float spin = 0.f;  // confetti flutter phase
  };

  Kind kind = Kind::Confetti;
  std::array<Vec4, kMaxColors> colors{Vec4(1, 0.2f, 0.2f, 1), Vec4(1, 0.9f, 0.1f, 1), Vec4(0.2f, 0.5f, 1, 1),
                                      Vec4(0.2f, 0.9f, 0.3f, 1), Vec4(1, 1, 1, 1), Vec4(1, 0.5f, 0.9f, 1)};
  int colorCount = kMaxColors;
  int burstCount = 300;     // particles per Play (clamped to the pool)
  float duration = 4.f;     // seconds the effect keeps emitting / lives
  float spread = 12.f;      // radius of the emission area (confetti) or burst speed (fireworks)
  bool playOnAwake = false;
  // False where nothing draws the effect (the headless match): Play and Update keep only
  // its clock (isPlaying), and the pool stays empty.
  bool drawn = true;

  void Play();
  void Stop();  // stops emitting; living particles fade out
  void Clear(); // kills every particle
  bool isPlaying() const { return playing_; }
  int aliveCount() const;
  const std::vector<Particle>& particles() const;
  // Frame steps waiting to be simulated (queued while nobody reads the pool).
  int pendingSteps() const { return pendingCount_; }
  static constexpr int kMaxPendingSteps = 1024;

  ParticleSystem();
  ParticleSystem(const ParticleSystem& o);
  void Awake() override;
  void Update() override;

 private:
  // Each effect draws from its own generator: its bursts never shift the game's random
  // draws, and do not depend on what other effects (or earlier matches) drew.
  struct Rng {
    uint32_t s = 0x9E3779B9u;
    float Next();  // 0..1
    float Range(float a, float b) { return a + (b - a) * Next(); }
  };

  void Emit(int count);
  void Step(float dt);   // one frame of the simulation
  void CatchUp();        // runs the queued steps
  void DropPending();    // forgets the queued steps and kills every particle
  float LongestLife() const { return std::max(duration * 1.1f, 1.9f); }

  std::vector<Particle> pool_;
  Rng rng_;
  // Frame clock, kept every frame: what the game asks (isPlaying) and whether anything
  // can still be alive.
  bool playing_ = false;
  float elapsed_ = 0.f;
  float sinceEmitting_ = 0.f;  // scaled seconds since the last frame that could emit
  bool quiet_ = true;          // nothing alive and nothing queued
  // Simulation state, as of the last simulated step.
  bool simPlaying_ = false;
  float simElapsed_ = 0.f;
  float emitCarry_ = 0.f;
  int emitted_ = 0;
  float nextBurst_ = 0.f;
  std::array<float, kMaxPendingSteps> pending_{};
  int pendingCount_ = 0;
};

}  // namespace engine
