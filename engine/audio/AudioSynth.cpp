// The game's sounds, rendered from code. Everything here is deterministic: each clip has
// its own fixed noise seed and never touches the game's random stream, so synthesizing
// at start-up cannot change a match. Rendering is done in float and converted to 16-bit
// at the end with a per-clip peak level, so clips sit at sensible relative loudness.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include "engine/audio/AudioClips.h"
#include "engine/core/Math.h"

namespace engine {

namespace {


// Small fast noise source (xorshift32); each clip seeds its own.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
  uint32_t NextU() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float White() { return float(int32_t(NextU())) * (1.f / 2147483648.f); }  // -1..1
  float Unit() { return float(NextU() >> 8) * (1.f / 16777216.f); }         // 0..1
  float Range(float a, float b) { return a + (b - a) * Unit(); }

 private:
  uint32_t s_;
};

// RBJ biquad (band-pass with constant peak gain, low-pass, high-pass).
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad BandPass(float freq, float q, float rate) {
    const float w = kTwoPi * freq / rate, alpha = std::sin(w) / (2.f * q), a0 = 1.f + alpha;
    Biquad f;
    f.b0 = alpha / a0;
    f.b1 = 0.f;
    f.b2 = -alpha / a0;
    f.a1 = -2.f * std::cos(w) / a0;
    f.a2 = (1.f - alpha) / a0;
    return f;
  }
  static Biquad LowPass(float freq, float q, float rate) {
    const float w = kTwoPi * freq / rate, alpha = std::sin(w) / (2.f * q), c = std::cos(w), a0 = 1.f + alpha;
    Biquad f;
    f.b0 = (1.f - c) / 2.f / a0;
    f.b1 = (1.f - c) / a0;
    f.b2 = f.b0;
    f.a1 = -2.f * c / a0;
    f.a2 = (1.f - alpha) / a0;
    return f;
  }
  static Biquad HighPass(float freq, float q, float rate) {
    const float w = kTwoPi * freq / rate, alpha = std::sin(w) / (2.f * q), c = std::cos(w), a0 = 1.f + alpha;
    Biquad f;
    f.b0 = (1.f + c) / 2.f / a0;
    f.b1 = -(1.f + c) / a0;
    f.b2 = f.b0;
    f.a1 = -2.f * c / a0;
    f.a2 = (1.f - alpha) / a0;
    return f;
  }
  float operator()(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct OnePole {
  float a = 0.f, y = 0.f;
  OnePole(float cutoff, float rate) : a(1.f - std::exp(-kTwoPi * cutoff / rate)) {}
  float operator()(float x) { return y += a * (x - y); }
};

// A sine by rotation (no sin call per sample); fixed frequency.
struct Sine {
  float c, s = 0.f, k;  // cos/sin state and the rotation
  float ks;
  Sine(float freq, float rate, float phase = 0.f)
      : c(std::cos(phase)), s(std::sin(phase)), k(std::cos(kTwoPi * freq / rate)), ks(std::sin(kTwoPi * freq / rate)) {}
  float operator()() {
    const float out = s;
    const float nc = c * k - s * ks;
    s = s * k + c * ks;
    c = nc;
    return out;
  }
};

// Sine of a phase in cycles from a table (linear interpolation): synthesis calls this
// millions of times at start-up, where the library sine would cost most of the budget.
constexpr int kSineTableSize = 4096;
const std::array<float, kSineTableSize + 1> kSineTable = [] {
  std::array<float, kSineTableSize + 1> t{};
  for (int i = 0; i <= kSineTableSize; ++i) t[size_t(i)] = float(std::sin(2.0 * std::numbers::pi * i / kSineTableSize));
  return t;
}();

inline float SinCycles(float cycles) {
  float frac = cycles - float(int64_t(cycles));
  if (frac < 0.f) frac += 1.f;
  const float x = frac * float(kSineTableSize);
  const int i = std::min(int(x), kSineTableSize - 1);
  const float f = x - float(i);
  return kSineTable[size_t(i)] + f * (kSineTable[size_t(i) + 1] - kSineTable[size_t(i)]);
}

// Smooth rise and fall over 0..1 (a cheap stand-in for half a sine).
inline float Hump(float t) { return 4.f * t * (1.f - t); }

// Per-sample factor of an exponential decay exp(-t·rate).
float DecayStep(float rate, int sampleRate) { return std::exp(-rate / float(sampleRate)); }

float MidiHz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }

// Sample count of a clip of `seconds` at `rate`.
size_t Samples(float seconds, int rate) { return size_t(std::lround(double(seconds) * rate)); }

// Adds a looping clip's overflow (tails past the end) back onto its start.
class LoopBuffer {
 public:
  explicit LoopBuffer(size_t n) : data(n, 0.f) {}
  void Add(size_t i, float v) { data[i % data.size()] += v; }
  std::vector<float> data;
};

// Crossfades `extra` rendered samples past the loop end into the start, so a clip made
// from filtered noise joins itself without a click.
void FoldLoop(std::vector<float>& v, size_t length) {
  const size_t extra = v.size() - length;
  for (size_t i = 0; i < extra; ++i) {
    const float w = float(i) / float(extra);
    v[i] = v[i] * w + v[length + i] * (1.f - w);
  }
  v.resize(length);
}

void FadeEdges(std::vector<float>& v, int rate, float inSeconds, float outSeconds) {
  const size_t in = std::min(v.size(), Samples(inSeconds, rate));
  const size_t out = std::min(v.size(), Samples(outSeconds, rate));
  for (size_t i = 0; i < in; ++i) v[i] *= float(i) / float(in);
  for (size_t i = 0; i < out; ++i) v[v.size() - 1 - i] *= float(i) / float(out);
}

// --- menu music: four bars of I-V-vi-IV at 120 bpm, chords + bass + arpeggio + drums ---

std::vector<float> MenuMusic(int rate, float seconds) {
  const size_t n = Samples(seconds, rate);
  LoopBuffer out(n);
  const float beat = seconds / 16.f;
  Noise noise(0x6D656E75u);
  // C major, G major, A minor, F major (root notes in the bass octave, MIDI).
  constexpr std::array<std::array<int, 4>, 4> kChords{{{48, 64, 67, 72}, {43, 62, 67, 71}, {45, 64, 69, 72}, {41, 65, 69, 72}}};

  auto addNote = [&](float start, float length, float hz, float gain, float decay, int wave) {
    const size_t s0 = Samples(start, rate), len = Samples(length, rate);
    const size_t release = Samples(0.03f, rate);
    const float inc = hz / float(rate);
    float phase = 0.f;
    OnePole soften(std::min(hz * 6.f, 7000.f), float(rate));
    const float step = DecayStep(decay, rate);
    float fall = 1.f;
    for (size_t i = 0; i < len + release; ++i) {
      const float t = float(i) / float(rate);
      float env = fall * std::min(1.f, t * 400.f);
      fall *= step;
      if (i >= len) env *= 1.f - float(i - len) / float(release);
      float w;
      if (wave == 0) w = 4.f * std::fabs(phase - 0.5f) - 1.f;  // triangle
      else w = phase < 0.5f ? 0.6f : -0.6f;                    // square
      phase += inc;
      if (phase >= 1.f) phase -= 1.f;
      out.Add(s0 + i, soften(w) * env * gain);
    }
  };

  for (int bar = 0; bar < 4; ++bar) {
    const auto& chord = kChords[size_t(bar)];
    const float barStart = float(bar) * 4.f * beat;
    // Chord stabs on every beat, accented on the off-beats for a bouncy feel.
    for (int b = 0; b < 4; ++b)
      for (int v = 1; v < 4; ++v)
        addNote(barStart + float(b) * beat + beat * 0.5f, beat * 0.45f, MidiHz(float(chord[size_t(v)])), 0.09f, 5.f, 0);
    // Bass: root and octave on eighth notes.
    for (int e = 0; e < 8; ++e) {
      const float note = float(chord[0]) + ((e % 2) ? 12.f : 0.f) - 12.f;
      addNote(barStart + float(e) * beat * 0.5f, beat * 0.45f, MidiHz(note), 0.22f, 3.f, 1);
    }
    // Arpeggio on sixteenths over the chord's upper notes.
    constexpr std::array<int, 4> kArp{1, 2, 3, 2};
    for (int s = 0; s < 16; ++s) {
      const float note = float(chord[size_t(kArp[size_t(s % 4)])]) + 12.f;
      addNote(barStart + float(s) * beat * 0.25f, beat * 0.2f, MidiHz(note), 0.045f, 12.f, 0);
    }
  }

  // Drums: kick on 1 and 3, snare on 2 and 4, closed hat on every eighth.
  for (int b = 0; b < 16; ++b) {
    const size_t s0 = Samples(float(b) * beat, rate);
    if (b % 2 == 0) {
      float phase = 0.f, sweep = 1.f, env = 0.5f;
      const float sweepStep = DecayStep(30.f, rate), envStep = DecayStep(18.f, rate);
      for (size_t i = 0; i < Samples(0.18f, rate); ++i) {
        phase += (50.f + 110.f * sweep) / float(rate);
        out.Add(s0 + i, SinCycles(phase) * env);
        sweep *= sweepStep;
        env *= envStep;
      }
    } else {
      Biquad body = Biquad::BandPass(1800.f, 0.8f, float(rate));
      Sine tone(190.f, float(rate));
      float env = 0.45f;
      const float envStep = DecayStep(25.f, rate);
      for (size_t i = 0; i < Samples(0.16f, rate); ++i) {
        out.Add(s0 + i, (body(noise.White()) * 0.9f + tone() * 0.3f) * env);
        env *= envStep;
      }
    }
  }
  for (int e = 0; e < 32; ++e) {
    const size_t s0 = Samples(float(e) * beat * 0.5f, rate);
    Biquad hat = Biquad::HighPass(7000.f, 0.7f, float(rate));
    float env = (e % 2) ? 0.12f : 0.07f;
    const float envStep = DecayStep(90.f, rate);
    for (size_t i = 0; i < Samples(0.05f, rate); ++i) {
      out.Add(s0 + i, hat(noise.White()) * env);
      env *= envStep;
    }
  }
  return std::move(out.data);
}

// Vowel-like band (a formant) for crowd voices.
struct Voice {
  size_t start = 0, length = 0;
  Biquad band;
  float gain = 0.f;
};

// --- crowd: broad murmur of filtered noise, slow swells and passing voices ---

std::vector<float> Crowd(int rate, float seconds) {
  const size_t n = Samples(seconds, rate);
  const size_t fold = Samples(0.5f, rate);
  std::vector<float> v(n + fold, 0.f);
  Noise noise(0x63726F77u);
  Biquad lowBand = Biquad::BandPass(450.f, 0.7f, float(rate));
  Biquad midBand = Biquad::BandPass(1100.f, 0.9f, float(rate));
  Biquad rumble = Biquad::LowPass(180.f, 0.7f, float(rate));

  // Swells with whole numbers of cycles over the loop, so the loop joins smoothly.
  auto swell = [&](size_t i) {
    const float ph = float(i % n) / float(n);
    return 0.75f + 0.15f * SinCycles(ph * 2.f + 0.06f) + 0.08f * SinCycles(ph * 5.f + 0.2f) + 0.05f * SinCycles(ph * 11.f);
  };
  constexpr size_t kBlock = 64;  // swells are slow: work them out per block
  float level = 0.f;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i % kBlock == 0) level = swell(i);
    const float w = noise.White();
    v[i] = (lowBand(w) * 0.9f + midBand(w) * 0.45f + rumble(w) * 0.35f) * level;
  }

  // Murmurs: short vowel-coloured bursts scattered through the loop.
  constexpr int kVoices = 60;
  for (int k = 0; k < kVoices; ++k) {
    Voice voice;
    voice.start = size_t(noise.Unit() * float(n));
    voice.length = Samples(noise.Range(0.25f, 0.8f), rate);
    voice.band = Biquad::BandPass(noise.Range(280.f, 950.f), noise.Range(4.f, 9.f), float(rate));
    voice.gain = noise.Range(0.4f, 1.1f);
    const float step = 1.f / float(voice.length);
    size_t at = voice.start;
    for (size_t i = 0; i < voice.length; ++i, ++at) {
      if (at == n) at = 0;  // wrap so the loop stays even
      const float env = Hump(float(i) * step);
      v[at] += voice.band(noise.White()) * env * env * voice.gain;
    }
  }
  // A crowd heard from the pitch is dark: take the hiss off the top.
  Biquad dark = Biquad::LowPass(2400.f, 0.7f, float(rate));
  for (float& x : v) x = dark(x);
  FoldLoop(v, n);
  return v;
}

// --- pea whistle: a high tone warbled by the pea, with breath noise ---

void AddWhistleBlast(std::vector<float>& v, int rate, float start, float length, Noise& noise) {
  const size_t s0 = Samples(start, rate), len = Samples(length, rate);
  Biquad breath = Biquad::BandPass(3400.f, 2.f, float(rate));
  float phase = 0.f, trill = 0.f;
  const float attack = 0.02f, release = 0.04f;
  for (size_t i = 0; i < len && s0 + i < v.size(); ++i) {
    const float t = float(i) / float(rate);
    // The pea spins ~28 times a second, wobbling the pitch and the loudness.
    trill += 28.f / float(rate);
    const float wob = SinCycles(trill);
    const float hz = 2950.f + 140.f * wob;
    phase += hz / float(rate);
    phase -= std::floor(phase);
    const float tone = SinCycles(phase) + 0.18f * SinCycles(2.f * phase);
    float env = std::min(1.f, t / attack) * std::min(1.f, (length - t) / release);
    env *= 0.8f + 0.2f * wob;
    v[s0 + i] += (tone * 0.75f + breath(noise.White()) * 0.35f) * std::max(env, 0.f);
  }
}

std::vector<float> WhistleStart(int rate, float seconds) {
  std::vector<float> v(Samples(seconds, rate), 0.f);
  Noise noise(0x77687331u);
  AddWhistleBlast(v, rate, 0.02f, 0.3f, noise);
  AddWhistleBlast(v, rate, 0.45f, 0.45f, noise);
  return v;
}

std::vector<float> WhistleEnd(int rate, float seconds) {
  std::vector<float> v(Samples(seconds, rate), 0.f);
  Noise noise(0x77686532u);
  AddWhistleBlast(v, rate, 0.02f, 0.45f, noise);
  AddWhistleBlast(v, rate, 0.62f, 0.45f, noise);
  AddWhistleBlast(v, rate, 1.22f, 1.3f, noise);
  return v;
}

// --- kick: a falling low thump with a short leather slap ---

std::vector<float> Kick(int rate, float seconds) {
  std::vector<float> v(Samples(seconds, rate), 0.f);
  Noise noise(0x6B69636Bu);
  Biquad slap = Biquad::BandPass(1200.f, 1.2f, float(rate));
  float phase = 0.f, sweep = 1.f, body = 1.f, snap = 1.f;
  const float sweepStep = DecayStep(35.f, rate), bodyStep = DecayStep(22.f, rate), snapStep = DecayStep(160.f, rate);
  for (size_t i = 0; i < v.size(); ++i) {
    phase += (55.f + 120.f * sweep) / float(rate);
    v[i] = SinCycles(phase) * body * 0.9f + slap(noise.White()) * snap * 0.8f;
    sweep *= sweepStep;
    body *= bodyStep;
    snap *= snapStep;
  }
  FadeEdges(v, rate, 0.f, 0.02f);
  return v;
}

// --- goal: the crowd's roar rising, peaking and easing ---

std::vector<float> Goal(int rate, float seconds) {
  std::vector<float> v(Samples(seconds, rate), 0.f);
  Noise noise(0x676F616Cu);
  Biquad chest = Biquad::BandPass(380.f, 0.8f, float(rate));
  Biquad voices = Biquad::BandPass(900.f, 0.9f, float(rate));
  Biquad shout = Biquad::BandPass(1900.f, 1.2f, float(rate));
  OnePole jitter(6.f, float(rate));
  constexpr size_t kBlock = 64;  // the envelope is smooth: work it out per block
  float swell = 0.f, env = 0.f;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i % kBlock == 0) {
      const float t = float(i) / float(rate);
      // Fast rise, a swell to the peak at ~1.4 s, then a slow ease to the end.
      const float rise = 1.f - std::exp(-t * 6.f);
      const float peak = (t - 1.4f) / 0.8f;
      swell = 0.65f + 0.35f * std::exp(-peak * peak);
      const float ease = std::clamp((seconds - t) / 0.9f, 0.f, 1.f);
      env = rise * swell * ease;
    }
    const float w = noise.White();
    // Brightness follows the excitement: more shout in the swell.
    v[i] = (chest(w) * 0.8f + voices(w) * 0.7f + shout(w) * 0.5f * swell) * env * (0.85f + 0.6f * jitter(noise.White()));
  }
  // Cheering voices on top, many short vowel bursts.
  for (int k = 0; k < 90; ++k) {
    const float start = noise.Range(0.05f, seconds - 0.8f);
    const size_t s0 = Samples(start, rate), len = Samples(noise.Range(0.3f, 0.7f), rate);
    Biquad band = Biquad::BandPass(noise.Range(350.f, 1100.f), noise.Range(5.f, 10.f), float(rate));
    const float gain = noise.Range(0.6f, 1.4f);
    for (size_t i = 0; i < len && s0 + i < v.size(); ++i) {
      const float e = Hump(float(i) / float(len));
      v[s0 + i] += band(noise.White()) * e * gain;
    }
  }
  // Heard from the pitch, across the stands: warm, not hissing.
  Biquad dark = Biquad::LowPass(3200.f, 0.7f, float(rate));
  for (float& x : v) x = dark(x);
  FadeEdges(v, rate, 0.f, 0.02f);
  return v;
}

// --- post: the goal frame rings, a hollow steel tube struck hard ---

std::vector<float> Post(int rate, float seconds) {
  std::vector<float> v(Samples(seconds, rate), 0.f);
  Noise noise(0x706F7374u);
  struct Partial {
    float ratio, gain, decay;
  };
  // Inharmonic partials of a free bar, the lower ones ringing longest.
  constexpr std::array<Partial, 6> kPartials{{{1.f, 0.55f, 4.5f},
                                              {2.756f, 0.45f, 6.f},
                                              {5.404f, 0.32f, 9.f},
                                              {8.933f, 0.22f, 13.f},
                                              {13.34f, 0.14f, 18.f},
                                              {1.503f, 0.2f, 7.f}}};
  constexpr float kFundamental = 610.f;
  for (const Partial& p : kPartials) {
    Sine osc(kFundamental * p.ratio, float(rate), noise.Range(0.f, kTwoPi));
    float env = p.gain;
    const float step = DecayStep(p.decay, rate);
    for (size_t i = 0; i < v.size(); ++i) {
      v[i] += osc() * env;
      env *= step;
    }
  }
  Biquad hit = Biquad::HighPass(2500.f, 0.7f, float(rate));
  float snap = 0.9f;
  const float snapStep = DecayStep(200.f, rate);
  for (size_t i = 0; i < Samples(0.03f, rate); ++i) {
    v[i] += hit(noise.White()) * snap;
    snap *= snapStep;
  }
  FadeEdges(v, rate, 0.f, 0.05f);
  return v;
}

struct Recipe {
  std::string_view name;
  std::function<std::vector<float>(int, float)> render;
  float peak;  // level of the loudest sample, 0..1
};

const std::array<Recipe, 7>& Recipes() {
  static const std::array<Recipe, 7> recipes{{
      {"menu-music", MenuMusic, 0.8f},
      {"crowd", Crowd, 0.6f},
      {"whistle-start", WhistleStart, 0.8f},
      {"whistle-end", WhistleEnd, 0.8f},
      {"kick", Kick, 0.9f},
      {"goal", Goal, 0.9f},
      {"post", Post, 0.75f},
  }};
  return recipes;
}

std::vector<int16_t> ToPcm(const std::vector<float>& v, float peak) {
  float maxAbs = 0.f;
  for (float s : v) maxAbs = std::max(maxAbs, std::fabs(s));
  const float gain = maxAbs > 0.f ? peak / maxAbs : 0.f;
  std::vector<int16_t> pcm(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    // Round half away from zero without the library call (this runs over every sample).
    const float x = std::clamp(v[i] * gain, -1.f, 1.f) * 32767.f;
    pcm[i] = int16_t(x < 0.f ? x - 0.5f : x + 0.5f);
  }
  return pcm;
}

}  // namespace

AudioClip SynthesizeClip(std::string_view name, int sampleRate) {
  AudioClip clip;
  clip.name = std::string(name);
  const ClipInfo* info = FindClip(name);
  if (!info || sampleRate <= 0) return clip;
  clip.sampleRate = sampleRate;
  clip.loops = info->loops;
  for (const Recipe& r : Recipes())
    if (r.name == name) clip.samples = ToPcm(r.render(sampleRate, info->seconds), r.peak);
  return clip;
}

}  // namespace engine
