// A burst effect (the goal celebration's confetti or fireworks). Particles live in a
// fixed pool allocated once; Update advances them in scaled time, so a paused game
// freezes them, and the renderer only reads the pool.
#pragma once
#include <array>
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

  void Play();
  void Stop();  // stops emitting; living particles fade out
  void Clear(); // kills every particle
  bool isPlaying() const { return playing_; }
  int aliveCount() const;
  const std::vector<Particle>& particles() const { return pool_; }

  ParticleSystem();
  ParticleSystem(const ParticleSystem& o);
  void Awake() override;
  void Update() override;

 private:
  void Emit(int count);
  std::vector<Particle> pool_;
  bool anyAlive_ = false;  // some particle was alive after the last update
  bool playing_ = false;
  float elapsed_ = 0.f;
  float emitCarry_ = 0.f;
  int emitted_ = 0;
  float nextBurst_ = 0.f;
};

}  // namespace engine
