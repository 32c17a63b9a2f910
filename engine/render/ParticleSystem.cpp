#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;

// Margin on the longest life before an unread effect is taken as gone: the frame clock and
// the particles' ages add the same steps, but not in the same order.
constexpr float kQuietMargin = 0.5f;
}  // namespace

float ParticleSystem::Rng::Next() {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

ParticleSystem::ParticleSystem() : pool_(kMaxParticles) {}
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : ComponentOf<ParticleSystem>(o), kind(o.kind), colors(o.colors), colorCount(o.colorCount),
      burstCount(o.burstCount), duration(o.duration), spread(o.spread), playOnAwake(o.playOnAwake),
      drawn(o.drawn), pool_(kMaxParticles) {}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  CatchUp();  // the particles still falling from an earlier burst keep their history
  playing_ = true;
  elapsed_ = 0.f;
  sinceEmitting_ = 0.f;
  if (!drawn) return;
  quiet_ = false;
  simPlaying_ = true;
  simElapsed_ = 0.f;
  emitCarry_ = 0.f;
  emitted_ = 0;
  nextBurst_ = 0.f;
  if (kind == Kind::Confetti) Emit(std::min(burstCount, kMaxParticles) / 3);
}

void ParticleSystem::Stop() {
  CatchUp();
  playing_ = false;
  simPlaying_ = false;
}

void ParticleSystem::Clear() {
  DropPending();
  playing_ = false;
  simPlaying_ = false;
}

void ParticleSystem::DropPending() {
  for (Particle& p : pool_) p.life = 0.f;
  pendingCount_ = 0;
  quiet_ = true;
}

// Readers see the pool as of this frame. The components of a scene are never const
// objects, so catching up from a const accessor is sound.
const std::vector<ParticleSystem::Particle>& ParticleSystem::particles() const {
  const_cast<ParticleSystem*>(this)->CatchUp();
  return pool_;
}

int ParticleSystem::aliveCount() const {
  const_cast<ParticleSystem*>(this)->CatchUp();
  return static_cast<int>(std::count_if(pool_.begin(), pool_.end(), [](const Particle& p) { return p.life > 0.f; }));
}

void ParticleSystem::Emit(int count) {
  Rng& rng = rng_;
  Vec3 origin = transform ? transform->position() : Vec3(0.f);
  int made = 0;
  Vec3 burstCentre = origin + Vec3(rng.Range(-spread, spread), rng.Range(8.f, 14.f), rng.Range(-spread, spread));
  Vec4 burstColor = colors[static_cast<size_t>(std::clamp(static_cast<int>(rng.Next() * colorCount), 0, std::max(0, colorCount - 1)))];
  for (Particle& p : pool_) {
    if (made >= count) break;
    if (p.life > 0.f) continue;
    ++made;
    ++emitted_;
    p.age = 0.f;
    p.spin = rng.Range(0.f, 6.28f);
    if (kind == Kind::Confetti) {
      p.position = origin + Vec3(rng.Range(-spread, spread), rng.Range(6.f, 12.f), rng.Range(-spread, spread));
      p.velocity = Vec3(rng.Range(-1.5f, 1.5f), rng.Range(0.f, 3.f), rng.Range(-1.5f, 1.5f));
      p.life = rng.Range(duration * 0.6f, duration * 1.1f);
      p.size = rng.Range(0.18f, 0.3f);
      int ci = std::clamp(static_cast<int>(rng.Next() * colorCount), 0, std::max(0, colorCount - 1));
      p.color = colors[static_cast<size_t>(ci)];
    } else {
      // One shell bursting into a sphere of sparks of a single colour.
      float th = rng.Range(0.f, 6.2832f), z = rng.Range(-1.f, 1.f);
      float r = std::sqrt(std::max(0.f, 1.f - z * z));
      Vec3 dir(r * std::cos(th), z, r * std::sin(th));
      p.position = burstCentre;
      p.velocity = dir * rng.Range(4.f, 7.f);
      p.life = rng.Range(1.2f, 1.9f);
      p.size = rng.Range(0.15f, 0.25f);
      p.color = burstColor;
    }
  }
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime;
  if (dt <= 0.f) return;
  if (!drawn) {
    if (playing_) {
      elapsed_ += dt;
      if (elapsed_ >= duration) playing_ = false;
    }
    return;
  }
  // Idle effects (the usual case during play) cost nothing per frame.
  if (quiet_) return;
  // The frame clock follows what Step does with simPlaying_/simElapsed_.
  if (playing_) {
    elapsed_ += dt;
    sinceEmitting_ = 0.f;
    if (elapsed_ >= duration) playing_ = false;
  } else {
    sinceEmitting_ += dt;
    if (sinceEmitting_ > LongestLife() + kQuietMargin) {
      // Every particle has run its life: whatever is queued would only end in an empty pool.
      DropPending();
      return;
    }
  }
  if (pendingCount_ == kMaxPendingSteps) CatchUp();
  pending_[static_cast<size_t>(pendingCount_++)] = dt;
}

void ParticleSystem::CatchUp() {
  for (int i = 0; i < pendingCount_; ++i) Step(pending_[static_cast<size_t>(i)]);
  pendingCount_ = 0;
}

void ParticleSystem::Step(float dt) {
  simElapsed_ += dt;
  if (simPlaying_) {
    int budget = std::min(burstCount, kMaxParticles);
    if (kind == Kind::Confetti) {
      // The rest of the confetti falls over the first half of the effect.
      float rate = budget / std::max(0.1f, duration * 0.5f);
      emitCarry_ += rate * dt;
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      if (emitted_ < budget) Emit(std::min(n, budget - emitted_));
    } else if (simElapsed_ >= nextBurst_ && simElapsed_ < duration) {
      Emit(std::max(20, budget / 6));
      nextBurst_ = simElapsed_ + 0.45f;
    }
    if (simElapsed_ >= duration) simPlaying_ = false;
  }
  for (Particle& p : pool_) {
    if (p.life <= 0.f) continue;
    p.age += dt;
    if (p.age >= p.life) {
      p.life = 0.f;
      continue;
    }
    if (kind == Kind::Confetti) {
      // Paper flutters down at a slow terminal speed, drifting sideways.
      p.spin += dt * 6.f;
      p.velocity.y = std::max(p.velocity.y - kGravity * 0.6f * dt, -1.6f);
      p.velocity.x += std::sin(p.spin) * 2.f * dt;
      p.velocity.z += std::cos(p.spin * 0.7f) * 2.f * dt;
      p.velocity.x *= 1.f - std::min(1.f, 0.8f * dt);
      p.velocity.z *= 1.f - std::min(1.f, 0.8f * dt);
    } else {
      p.velocity.y -= kGravity * 0.35f * dt;
      p.velocity *= 1.f - std::min(1.f, 1.2f * dt);
    }
    p.position += p.velocity * dt;
    if (p.position.y < 0.02f) {
      p.position.y = 0.02f;
      p.velocity = Vec3(0.f);
    }
  }
}

}  // namespace engine
