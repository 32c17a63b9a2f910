// A parsed state machine with its clips, shared read-only by every Animator that uses
// it. Controllers are read from assets/animation/<name>.json once per name and kept for
// the life of the program; tests may parse their own from text.
//
// File layout (see assets/animation/footballer.json for a full example):
//   "entry":  name of the state every Animator starts in
//   "poses":  { name: { "bones": { bone: [x, y, z] }, "root": [x, y, z] } }  reusable poses
//   "clips":  [ { "name", "length" (s), "loop", "keys": [ key... ] } | { "name", "mirrorOf" } ]
//             key: { "t", "base": pose name | "like": earlier key index, "mirror": bool,
//                    "bones": { bone: [x, y, z] }, "root": [x, y, z], "air": bool }
//             Bone rotations are Euler degrees in the bone's local frame (EulerDeg order);
//             bones a key leaves out rest at identity. "root" offsets the pelvis (metres,
//             x right, y up, z forward). "mirror" swaps left and right.
//             Clips are resampled at 30 keys a second and each pose is stood on the ground
//             (the root height is set so the lowest point is at 0) except while a key
//             marked "air" is involved; "grounded": false on a clip keeps heights as written.
//   "sets":   { name: [state names] }  named lists usable in "from" and "except"
//   "states": [ { "name", "clip" (default: name), "speed", "hold", "exit", "exitFade" } ]
//             A non-looping clip follows "exit" (default: entry) when it ends, unless it
//             holds its last pose ("hold": true) until a trigger moves it on.
//   "transitions": [ { "trigger", "to", "from" (default any), "except", "fade",
//                      "restart", "clears" } ]
//             Checked in file order; the first whose trigger is set and whose source
//             matches is taken. A trigger whose target is the current state is consumed
//             without restarting it unless "restart" is true. "clears" drops triggers the
//             new state supersedes (a locomotion request fired in the same frame).
#pragma once
#include <cstdint>
#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Pose.h"

namespace engine {

class DataLog;

inline constexpr int kMaxAnimatorStates = 128;
inline constexpr int kMaxAnimatorTriggers = 128;
// A set of triggers as two 64-bit words (bit t of word t / 64), which an Animator tests and
// combines every frame without bitset calls.
using TriggerWords = std::array<uint64_t, 2>;
static_assert(kMaxAnimatorTriggers == 128);
inline void SetTriggerBit(TriggerWords& w, int t, bool on) {
  const uint64_t bit = uint64_t{1} << (t % 64);
  uint64_t& word = w[static_cast<size_t>(t / 64)];
  word = on ? word | bit : word & ~bit;
}
inline bool TestTriggerBit(const TriggerWords& w, int t) { return (w[static_cast<size_t>(t / 64)] >> (t % 64)) & 1u; }
inline constexpr float kDefaultFade = 0.15f;

struct AnimationClip {
  struct Key {
    float time = 0.f;
    std::array<Quat, kBoneCount> rotations;
    Vec3 root{0.f};
  };
  std::string name;
  float length = 1.f;
  bool loop = false;
  std::vector<Key> keys;  // ascending times, first at 0

  // Pose at `t` seconds: wrapped for looping clips (the last key blends back into the
  // first), clamped for the others.
  void Sample(float t, Pose& pose) const;
};

struct AnimatorState {
  std::string name;
  int clip = -1;
  float speed = 1.f;
  bool hold = false;
  int exitState = -1;  // for non-looping clips that do not hold
  float exitFade = kDefaultFade;
};

struct AnimatorTransition {
  int trigger = -1;
  int to = -1;
  std::bitset<kMaxAnimatorStates> from;  // states it may be taken from
  float fade = kDefaultFade;
  bool restart = false;
  TriggerWords clears{};  // the triggers taking it resets
};

class AnimatorController {
 public:
  // The shared controller read from assets/animation/<name>.json, or null when the name
  // is not a plain file name or the file is missing or damaged (logged once per name).
  static const AnimatorController* Get(std::string_view name);
  // Parse a controller from JSON text; null with `error` (naming the key's path) set when
  // it is unusable. A wrong optional value (a speed, a fade, a switch) is not: it is noted
  // in `notes`, when given, and its default is used.
  static std::unique_ptr<AnimatorController> Parse(std::string_view name, std::string_view json,
                                                   std::string& error, DataLog* notes = nullptr);
  // Make `controller` the one Get(name) returns (tests); it lives for the program.
  static const AnimatorController* Register(std::unique_ptr<AnimatorController> controller);
  // animation/<file> in the data folder (engine::AssetDir).
  static std::string AssetPath(std::string_view file);

  const std::string& name() const { return name_; }
  int entryState() const { return entry_; }
  int stateCount() const { return static_cast<int>(states_.size()); }
  const AnimatorState& state(int i) const { return states_[i]; }
  const AnimationClip& clip(int i) const { return clips_[i]; }
  int clipCount() const { return static_cast<int>(clips_.size()); }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  // The triggers some transition from `state` listens to, and for each the first such
  // transition in the data's order (-1 when none): the only one that trigger can take from
  // there, since taking or skipping it consumes the trigger.
  const TriggerWords& TriggerWordsFrom(int state) const { return triggerWordsFrom_[static_cast<size_t>(state)]; }
  int FirstTransitionFrom(int state, int trigger) const {
    return firstFrom_[static_cast<size_t>(state)][static_cast<size_t>(trigger)];
  }
  const std::vector<std::string>& triggerNames() const { return triggers_; }

  int FindState(std::string_view name) const;
  int FindClip(std::string_view name) const;
  // Index of a trigger some transition listens to, or -1.
  int FindTrigger(std::string_view name) const;
  // The state a trigger leads to from `state` (first matching transition), or -1.
  int TargetOf(std::string_view trigger, int state) const;

 private:
  std::string name_;
  int entry_ = 0;
  std::vector<AnimationClip> clips_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<TriggerWords> triggerWordsFrom_;                              // per state
  std::vector<std::array<int16_t, kMaxAnimatorTriggers>> firstFrom_;        // per state
  std::vector<std::string> triggers_;  // sorted
  // (name hash, trigger index) sorted by hash: the game fires triggers by name every frame.
  std::vector<std::pair<uint64_t, int>> triggerByHash_;
};

}  // namespace engine
