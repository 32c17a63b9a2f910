/*
 * Turns a controller's JSON text into clips, states, triggers and transitions ready to play, and
 * hands the result out by name. Get answers from a registry shared by the whole process and, on a
 * miss, reads the data file and passes it to Parse; Register puts a controller built elsewhere
 * under its own name. Parse works in a fixed order because later sections refer to earlier ones:
 * poses, clips, states, sets, triggers, transitions, then the per-state lookup tables. Mirroring
 * and grounding are done while parsing, so Sample only has to find two keys and blend them. A
 * replaced controller is retired, not freed, so pointers already handed out stay valid.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/core/Sequence.h"  // HashName

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/AssetDir.h"
#include "engine/core/Log.h"
#include "engine/data/DataFile.h"
#include "engine/data/DataReader.h"

namespace engine {
namespace {

using nlohmann::json;

using Reader = DataReader;

// A controller that cannot be played as written is refused whole; the reason names the
// key's path. Thrown only inside Parse, which catches it.
struct ParseError {
  std::string message;
};

[[noreturn]] void Fail(std::string message) { throw ParseError{std::move(message)}; }

// Beyond any joint angle in degrees or root offset in metres; bigger is damage.
constexpr double kMaxVec = 10000.0;

// The count is tested first and the loop stops at the first bad element, so no element past the
// third is asked for. The size limit is applied to the double, before it is narrowed to float.
Vec3 ReadVec3(const Reader& j) {
  bool ok = j.Size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) ok = j.At(i).IsFinite() && std::fabs(j.At(i).Number()) <= kMaxVec;
  if (!ok) Fail(j.path() + " must be three numbers");
  return {static_cast<float>(j.At(0).Number()), static_cast<float>(j.At(1).Number()),
          static_cast<float>(j.At(2).Number())};
}

// A number the controller cannot do without when it is given (a key's time, a length):
// a wrong one refuses the controller.
float ReadNumber(const Reader& obj, const char* key, float fallback) {
  // Only a key that is present and wrong throws here. Parse makes a key mandatory by passing a
  // fallback its own range check refuses: 0 for "length", -1 for "t".
  if (!obj.Has(key)) return fallback;
  const Reader v = obj.Child(key);
  if (!v.IsFinite()) Fail(v.path() + " must be a number");
  return static_cast<float>(v.Number());
}

// An empty string is refused like a wrong type, so callers can use an empty name to mean "not
// given", as exitNames does in Parse.
std::string ReadName(const Reader& obj, const char* key) {
  const Reader v = obj.Child(key);
  if (!v.IsString() || v.Text().empty()) Fail(obj.path() + " needs a \"" + key + "\" name");
  return v.Text();
}

// A pose while it is being put together. Every bone starts at the identity rotation, so bones the
// data never mentions keep it.
struct RawPose {
  std::array<Quat, kBoneCount> rotations;
  Vec3 root{0.f};
  RawPose() { rotations.fill(Identity()); }
};

// Apply {"bone": [x, y, z]} over `pose`.
void ApplyBones(const Reader& bones, RawPose& pose) {
  // Only the listed bones change, and each rotation is replaced, not added to: a base with a bone
  // at [40, 0, 0] and [10, 0, 0] here ends at 10 degrees. An unknown bone refuses the controller,
  // so a misspelt name cannot pass unnoticed.
  if (!bones.IsObject()) Fail(bones.path() + " must be an object");
  bones.ForEachMember([&](std::string_view name, const Reader& v) {
    int b = Skeleton::IndexOf(name);
    if (b < 0) Fail(bones.path() + ": unknown bone \"" + std::string(name) + "\"");
    Vec3 e = ReadVec3(v);
    pose.rotations[b] = EulerDeg(e.x, e.y, e.z);
  });
}

// Reflect through the body's mid-plane: left and right swap, and a rotation keeps its
// component about x while those about y and z change sign.
int MirrorBone(int b) {
  // The side is the last letter after a dot, so a name ending in ".L" maps to the same name ending
  // in ".R" and back. A bone without such an ending lies on the mid-plane and maps to itself.
  std::string_view n = Skeleton::NameOf(b);
  if (n.size() > 2 && n[n.size() - 2] == '.') {
    std::string other(n);
    other.back() = n.back() == 'L' ? 'R' : 'L';
    return Skeleton::IndexOf(other);
  }
  return b;
}

// The result goes into a second pose because each side is read from the other; swapping in place
// would overwrite one before it was read. A turn of 30 degrees about y on a left bone becomes -30
// about y on the right one. Mirroring twice gives the first pose back.
RawPose Mirror(const RawPose& p) {
  RawPose m;
  for (int b = 0; b < kBoneCount; ++b) {
    const Quat& q = p.rotations[b];
    m.rotations[MirrorBone(b)] = Quat(q.w, q.x, -q.y, -q.z);
  }
  m.root = {-p.root.x, p.root.y, p.root.z};
  return m;
}

// Accepts one name or a list of names, and overlapping entries do no harm because they set the
// same bit. An empty list gives an empty set, so a transition whose "from" is [] applies in no
// state.
std::bitset<kMaxAnimatorStates> ReadStateSet(const Reader& j,
                                             const std::map<std::string, std::vector<std::string>>& sets,
                                             const std::function<int(const std::string&)>& find) {
  std::bitset<kMaxAnimatorStates> out;
  auto add = [&](const std::string& name) {
    auto set = sets.find(name);
    // Sets are looked up before states, so a set hides a state of the same name. Members go to
    // `find`, not back to `add`, so a set cannot contain another set; a member that names no state
    // is refused when the set is used.
    if (set != sets.end()) {
      for (const auto& s : set->second) out[find(s)] = true;
      return;
    }
    out[find(name)] = true;
  };
  if (j.IsString()) {
    add(j.Text());
  } else if (j.IsArray()) {
    for (size_t i = 0; i < j.Size(); ++i) {
      if (!j.At(i).IsString()) Fail(j.path() + " must list state names");
      add(j.At(i).Text());
    }
  } else {
    Fail(j.path() + " must be a state name, a set name or a list of them");
  }
  return out;
}

// Height of the lowest joint or segment end of a pose, with the root at its rest height.
float LowestPoint(const std::array<Quat, kBoneCount>& rotations, const Vec3& root) {
  const Skeleton& sk = Skeleton::Humanoid();
  Pose pose;
  pose.rotations = rotations;
  pose.rootOffset = root;
  Mat4 m[kBoneCount];
  sk.ComputeBoneMatrices(pose, m);
  // Column 3 of a bone's matrix is the position of its joint. The tip offset is in the bone's own
  // space, so it is multiplied with w = 1 to pick up that position as well as the rotation.
  float lowest = m[0][3].y;
  for (int b = 0; b < kBoneCount; ++b) {
    lowest = std::min(lowest, m[b][3].y);
    lowest = std::min(lowest, (m[b] * Vec4(sk.tipOffset(b), 1.f)).y);
  }
  return lowest;
}

// Resample a clip at kBakeRate keys a second and stand each key on the ground (its lowest
// point at height 0), except between keys marked airborne. Poses then meet the ground
// between keys too, whatever root heights the keys were written with.
constexpr float kBakeRate = 30.f;
// `air` holds one flag for each authored key. The clip is copied first because its keys are
// cleared and refilled while the authored ones are still being sampled.
void BakeOnGround(AnimationClip& clip, const std::vector<bool>& air) {
  const AnimationClip authored = clip;
  auto airAt = [&](float t) {
    // A time is airborne when the key at or before it is, or when it lies strictly before an
    // airborne next key. With keys at 0, 0.2 (air) and 0.4, everything between 0 and 0.4 keeps its
    // written height, while 0 and 0.4 themselves are grounded. After the last key of a looping
    // clip, the next key is key 0.
    size_t a = 0;
    while (a + 1 < authored.keys.size() && authored.keys[a + 1].time <= t) ++a;
    if (air[a]) return true;
    if (authored.keys[a].time == t) return false;
    size_t b = a + 1 < authored.keys.size() ? a + 1 : (authored.loop ? 0 : a);
    return static_cast<bool>(air[b]);
  };
  // The small subtraction keeps float rounding from adding a step. A length of 0.5 s gives 15
  // steps: 16 keys when the clip plays once, 15 when it loops. A length of 0.51 s gives 16 steps,
  // the last one cut back to 0.51 by the min below.
  int steps = static_cast<int>(std::ceil(authored.length * kBakeRate - 1e-3f));
  clip.keys.clear();
  for (int i = 0; i <= steps; ++i) {
    float t = std::min(static_cast<float>(i) / kBakeRate, authored.length);
    if (authored.loop && i == steps) break;  // the cycle blends back into key 0
    Pose p;
    authored.Sample(t, p);
    // The height is measured with the root offset included, so subtracting it puts the lowest
    // point at 0: a foot at -0.03 lifts the root by 0.03. Only y changes, so sideways and forward
    // movement stays as written.
    if (!airAt(t)) p.rootOffset.y -= LowestPoint(p.rotations, p.rootOffset);
    AnimationClip::Key k;
    k.time = t;
    k.rotations = p.rotations;
    k.root = p.rootOffset;
    clip.keys.push_back(k);
  }
}

// The name becomes part of a file path, so dots, slashes and spaces are refused before any file is
// looked for. The length must be 1 to 64 characters.
bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char ch : name)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
          ch == '-'))
      return false;
  return true;
}

// Being a local static, the map is built on first use, whoever calls first. std::less<> lets find
// take a string_view without building a string. A null value marks a name that failed to load.
std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>>& Registry() {
  static std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> registry;
  return registry;
}

}  // namespace

void AnimationClip::Sample(float t, Pose& pose) const {
  if (keys.empty()) {
    pose.SetRest();
    return;
  }
  // A looping time is wrapped into the cycle: with a length of 1.2, t = 2.7 becomes 0.3. fmod
  // keeps the sign, so -0.3 needs the length added to become 0.9. A clip that does not loop holds
  // its first or last pose outside its range.
  if (loop && length > 0.f) {
    t = std::fmod(t, length);
    if (t < 0.f) t += length;
  } else {
    t = std::clamp(t, 0.f, length);
  }
  // Find the segment [a, b] holding t; a looping clip's last key blends back into the first.
  // Last key at or before t.
  size_t a = static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; }) - keys.begin());
  // upper_bound finds the first key after t, so the one before it starts the segment. The search
  // relies on key times being in increasing order, which Parse enforces.
  a = a > 0 ? a - 1 : 0;
  const Key* ka = &keys[a];
  const Key* kb = nullptr;
  float span = 0.f;
  if (a + 1 < keys.size()) {
    kb = &keys[a + 1];
    span = kb->time - ka->time;
  } else if (loop && keys.size() > 1) {
    // The closing segment runs from the last key to the clip's length. With a length of 0.5 and
    // the last key at 14/30, t = 0.48 is about 0.4 of the way back to key 0.
    kb = &keys[0];
    span = length - ka->time;
  }
  // Reached with a single key, or on the last key of a clip that does not loop. It also keeps a
  // zero span out of the division below.
  if (!kb || span <= 0.f) {
    pose.rotations = ka->rotations;
    pose.rootOffset = ka->root;
    return;
  }
  float f = std::clamp((t - ka->time) / span, 0.f, 1.f);
  for (int b = 0; b < kBoneCount; ++b) pose.rotations[b] = glm::slerp(ka->rotations[b], kb->rotations[b], f);
  pose.rootOffset = ka->root + (kb->root - ka->root) * f;
}

std::string AnimatorController::AssetPath(std::string_view file) {
  return AssetFile("animation/" + std::string(file));
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return static_cast<int>(i);
  return -1;
}

// triggerByHash_ is sorted by hash, so this is a binary search. Names sharing a hash sit side by
// side and are compared in full, so a collision cannot return the wrong trigger.
int AnimatorController::FindTrigger(std::string_view name) const {
  const uint64_t h = HashName(name);
  auto it = std::lower_bound(triggerByHash_.begin(), triggerByHash_.end(), h,
                             [](const std::pair<uint64_t, int>& e, uint64_t key) { return e.first < key; });
  for (; it != triggerByHash_.end() && it->first == h; ++it)
    if (triggers_[static_cast<size_t>(it->second)] == name) return it->second;
  return -1;
}

// The first match in the data's order wins, the same choice firstFrom_ records for playback. A
// negative state gives -1, but there is no upper check: the caller must pass a state of this
// controller.
int AnimatorController::TargetOf(std::string_view trigger, int state) const {
  int t = FindTrigger(trigger);
  if (t < 0 || state < 0) return -1;
  for (const auto& tr : transitions_)
    if (tr.trigger == t && tr.from[state]) return tr.to;
  return -1;
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(std::string_view name, std::string_view text,
                                                              std::string& error, DataLog* notes) {
  json doc;
  if (!ParseDataJson(text, doc, error)) return nullptr;
  if (!doc.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  // Without a log from the caller, notes go to this local one and are dropped on return, so Reader
  // always has a log to write to.
  DataLog own{std::string(name)};
  DataLog& log = notes ? *notes : own;
  const Reader top(doc, log);
  auto c = std::make_unique<AnimatorController>();
  c->name_ = std::string(name);
  // Element i of a list under its name, when it has one: "clips[3] (run)".
  auto named = [](const Reader& list, size_t i) {
    const Reader e = list.At(i);
    const Reader n = e.Child("name");
    return n.IsString() ? e.Named(e.path() + " (" + n.Text() + ")") : e;
  };
  // Each Fail below ends in the catch at the end, and the partly built controller is freed on
  // return, so callers never see half of one.
  try {
    // Named poses.
    std::map<std::string, RawPose> poses;
    if (top.Has("poses")) {
      const Reader all = top.Child("poses");
      if (!all.IsObject()) Fail("\"poses\" must be an object");
      all.ForEachMember([&](std::string_view poseName, const Reader& pj) {
        RawPose p;
        if (!pj.IsObject()) Fail(pj.path() + " must be an object");
        if (pj.Has("base")) {
          // The base is looked up among the poses read so far, so it must be one ForEachMember
          // visits earlier. That also rules out poses based on each other in a circle.
          auto base = poses.find(ReadName(pj, "base"));
          if (base == poses.end()) Fail(pj.path() + ": its base must be a pose defined before it");
          p = base->second;
        }
        // The order matters: the base is mirrored first, then bones and root are laid over it.
        // Values written beside "mirror" are therefore taken as they stand, not reflected.
        if (pj.Bool("mirror", false)) p = Mirror(p);
        if (pj.Has("bones")) ApplyBones(pj.Child("bones"), p);
        if (pj.Has("root")) p.root = ReadVec3(pj.Child("root"));
        poses[std::string(poseName)] = p;
      });
    }

    // Clips.
    const Reader clips = top.Child("clips");
    if (clips.Size() == 0) Fail("\"clips\" must list clips");
    for (size_t ci = 0; ci < clips.Size(); ++ci) {
      const Reader cj = named(clips, ci);
      if (!cj.IsObject()) Fail(cj.path() + ": every clip must be an object");
      AnimationClip clip;
      clip.name = ReadName(cj, "name");
      const std::string what = cj.path();
      if (c->FindClip(clip.name) >= 0) Fail(what + ": clip \"" + clip.name + "\" is defined twice");
      if (cj.Has("mirrorOf")) {
        int src = c->FindClip(ReadName(cj, "mirrorOf"));
        if (src < 0) Fail(what + ": \"mirrorOf\" must name a clip defined before it");
        std::string keep = clip.name;
        // The copy brings over length, loop flag and keys, already baked. Reflection leaves
        // heights alone, so the keys need no second grounding. Apart from the name, only "loop"
        // can be changed here; a length or keys written beside "mirrorOf" are not read.
        clip = c->clips_[src];
        clip.name = keep;
        for (auto& k : clip.keys) {
          RawPose p;
          p.rotations = k.rotations;
          p.root = k.root;
          RawPose m = Mirror(p);
          k.rotations = m.rotations;
          k.root = m.root;
        }
        clip.loop = cj.Bool("loop", clip.loop);
        c->clips_.push_back(std::move(clip));
        continue;
      }
      clip.length = ReadNumber(cj, "length", 0.f);
      if (!(clip.length > 0.f) || clip.length > 60.f) Fail(what + ": \"length\" must be above 0 and at most 60 s");
      clip.loop = cj.Bool("loop", false);
      const Reader keys = cj.Child("keys");
      if (keys.Size() == 0) Fail(what + " needs \"keys\"");
      std::vector<RawPose> raw;
      std::vector<bool> air;
      for (size_t ki = 0; ki < keys.Size(); ++ki) {
        const Reader kj = keys.At(ki);
        const std::string kwhat = kj.path();
        if (!kj.IsObject()) Fail(kwhat + " must be an object");
        float t = ReadNumber(kj, "t", -1.f);
        // The tolerance lets in a time rounded slightly past the end, which is then stored as the
        // length itself: with a length of 0.5, a key at 0.50005 is kept at 0.5.
        if (t < 0.f || t > clip.length + 1e-4f) Fail(kwhat + ": \"t\" must lie within the clip");
        // Times must strictly increase because Sample searches the keys by time and divides by the
        // gap between neighbours. The first key must be at 0 so that every time in the clip has a
        // key at or before it.
        if (!clip.keys.empty() && t <= clip.keys.back().time) Fail(kwhat + ": times must increase");
        if (clip.keys.empty() && t != 0.f) Fail(kwhat + ": the first key must be at 0");
        RawPose p;
        if (kj.Has("base")) {
          auto base = poses.find(ReadName(kj, "base"));
          if (base == poses.end()) Fail(kwhat + ": unknown base pose");
          p = base->second;
        }
        // "like" replaces the whole pose, so it overrides a "base" given on the same key. The
        // index counts from 0 and must be below this key's own, so the first key cannot use it.
        if (kj.Has("like")) {
          const Reader like = kj.Child("like");
          if (!like.IsWhole(0, static_cast<int>(raw.size()) - 1)) Fail(kwhat + ": \"like\" must name an earlier key");
          p = raw[static_cast<size_t>(like.Whole())];
        }
        if (kj.Bool("mirror", false)) p = Mirror(p);
        if (kj.Has("bones")) ApplyBones(kj.Child("bones"), p);
        if (kj.Has("root")) p.root = ReadVec3(kj.Child("root"));
        raw.push_back(p);
        air.push_back(kj.Bool("air", false));
        AnimationClip::Key key;
        key.time = std::min(t, clip.length);
        key.rotations = p.rotations;
        key.root = p.root;
        clip.keys.push_back(key);
      }
      // Runs once all keys are read, because grounding samples between neighbours and, in a loop,
      // from the last key back to the first.
      if (cj.Bool("grounded", true)) BakeOnGround(clip, air);
      c->clips_.push_back(std::move(clip));
    }

    // States.
    const Reader states = top.Child("states");
    if (states.Size() == 0) Fail("\"states\" must list states");
    if (states.Size() > static_cast<size_t>(kMaxAnimatorStates)) Fail("too many states");
    // Exits are kept as text until every state is known, since a state may exit to one listed
    // after it. Entry i belongs to state i.
    std::vector<std::string> exitNames;
    for (size_t si = 0; si < states.Size(); ++si) {
      const Reader sj = named(states, si);
      if (!sj.IsObject()) Fail(sj.path() + ": every state must be an object");
      AnimatorState st;
      st.name = ReadName(sj, "name");
      const std::string what = sj.path();
      if (c->FindState(st.name) >= 0) Fail(what + ": state \"" + st.name + "\" is defined twice");
      std::string clipName = sj.Has("clip") ? ReadName(sj, "clip") : st.name;
      st.clip = c->FindClip(clipName);
      if (st.clip < 0) Fail(what + ": no clip \"" + clipName + "\"");
      st.speed = sj.Float("speed", 1.f, 0.01f, 100.f);
      st.hold = sj.Bool("hold", false);
      st.exitFade = sj.Float("exitFade", kDefaultFade, 0.f, 1.f);
      exitNames.push_back(sj.Has("exit") ? ReadName(sj, "exit") : std::string());
      c->states_.push_back(std::move(st));
    }
    c->entry_ = c->FindState(ReadName(top, "entry"));
    if (c->entry_ < 0) Fail("\"entry\" names no state");
    for (size_t i = 0; i < c->states_.size(); ++i) {
      auto& st = c->states_[i];
      // A looping or held state does not end by itself, so its exit is neither resolved nor
      // checked.
      if (c->clips_[st.clip].loop || st.hold) continue;
      st.exitState = exitNames[i].empty() ? c->entry_ : c->FindState(exitNames[i]);
      if (st.exitState < 0) Fail(states.At(i).path() + ": state \"" + st.name + "\": \"exit\" names no state");
      // With no "exit" the target is the entry state, so an entry state whose clip plays once must
      // either name another exit or be held; otherwise it is refused here.
      if (st.exitState == static_cast<int>(i)) Fail(states.At(i).path() + ": state \"" + st.name + "\" cannot exit to itself");
    }

    // Named state sets.
    std::map<std::string, std::vector<std::string>> sets;
    if (top.Has("sets")) {
      const Reader all = top.Child("sets");
      if (!all.IsObject()) Fail("\"sets\" must be an object");
      all.ForEachMember([&](std::string_view setName, const Reader& list) {
        if (!list.IsArray()) Fail(list.path() + " must list states");
        for (size_t i = 0; i < list.Size(); ++i) {
          if (!list.At(i).IsString()) Fail(list.path() + " must list state names");
          sets[std::string(setName)].push_back(list.At(i).Text());
        }
      });
    }
    // Throws instead of returning -1, so its result can index a state bitset directly.
    auto find = [&](const std::string& st) {
      int i = c->FindState(st);
      if (i < 0) Fail("no state or set \"" + st + "\"");
      return i;
    };

    // Triggers, then transitions.
    const Reader transitions = top.Child("transitions");
    if (!transitions.IsArray()) Fail("\"transitions\" must be a list");
    // A first pass gathers the trigger names alone, because "clears" may name a trigger that only
    // a later transition uses.
    for (size_t i = 0; i < transitions.Size(); ++i) {
      const Reader tj = transitions.At(i);
      if (!tj.IsObject()) Fail(tj.path() + ": every transition must be an object");
      c->triggers_.push_back(ReadName(tj, "trigger"));
    }
    // After sorting and removing duplicates, a trigger's index is its place in alphabetical order,
    // so adding one to the data can shift the others. Indices hold only within this controller.
    std::sort(c->triggers_.begin(), c->triggers_.end());
    c->triggers_.erase(std::unique(c->triggers_.begin(), c->triggers_.end()), c->triggers_.end());
    for (size_t i = 0; i < c->triggers_.size(); ++i)
      c->triggerByHash_.emplace_back(HashName(c->triggers_[i]), static_cast<int>(i));
    std::sort(c->triggerByHash_.begin(), c->triggerByHash_.end());
    // Must come before the loops below, which use trigger indices as bit numbers and as positions
    // in arrays of kMaxAnimatorTriggers entries.
    if (c->triggers_.size() > static_cast<size_t>(kMaxAnimatorTriggers)) Fail("too many triggers");
    std::bitset<kMaxAnimatorStates> all;
    for (size_t i = 0; i < c->states_.size(); ++i) all[i] = true;
    for (size_t ti = 0; ti < transitions.Size(); ++ti) {
      const Reader tj = transitions.At(ti);
      AnimatorTransition t;
      const std::string trig = tj.Child("trigger").Text();
      const std::string what = tj.path() + " (on \"" + trig + "\")";
      t.trigger = c->FindTrigger(trig);
      t.to = find(ReadName(tj, "to"));
      // "from" narrows the full set and "except" then takes states away. With idle, run and kick,
      // leaving out "from" and excepting kick gives idle and run.
      t.from = all;
      if (tj.Has("from") && tj.Child("from").Text() != "any") t.from = ReadStateSet(tj.Child("from"), sets, find);
      if (tj.Has("except")) t.from &= ~ReadStateSet(tj.Child("except"), sets, find);
      t.fade = tj.Float("fade", kDefaultFade, 0.f, 1.f);
      t.restart = tj.Bool("restart", false);
      if (tj.Has("clears")) {
        const Reader clears = tj.Child("clears");
        if (!clears.IsArray()) Fail(what + ": \"clears\" must list triggers");
        for (size_t i = 0; i < clears.Size(); ++i) {
          int k = clears.At(i).IsString() ? c->FindTrigger(clears.At(i).Text()) : -1;
          if (k < 0) Fail(what + ": \"clears\" names an unknown trigger");
          SetTriggerBit(t.clears, k, true);
        }
      }
      c->transitions_.push_back(t);
    }
    // firstFrom_ stores transition indices as int16_t, with -1 for none, so 32767 is the largest
    // value it can hold.
    if (c->transitions_.size() > 32767) Fail("too many transitions");
    c->triggerWordsFrom_.assign(c->states_.size(), {});
    std::array<int16_t, kMaxAnimatorTriggers> none;
    none.fill(-1);
    c->firstFrom_.assign(c->states_.size(), none);
    for (size_t st = 0; st < c->states_.size(); ++st)
      for (size_t i = 0; i < c->transitions_.size(); ++i) {
        const int trigger = c->transitions_[i].trigger;
        // Keeps the first transition for each state and trigger: if numbers 2 and 5 both take the
        // same trigger from one state, 2 is stored and 5 is skipped. The lookup then gives the
        // same answer as a walk in the data's order.
        if (!c->transitions_[i].from[st] || TestTriggerBit(c->triggerWordsFrom_[st], trigger)) continue;
        SetTriggerBit(c->triggerWordsFrom_[st], trigger, true);
        c->firstFrom_[st][static_cast<size_t>(trigger)] = static_cast<int16_t>(i);
      }
  } catch (const ParseError& e) {
    error = e.message;
    return nullptr;
  }
  return c;
}

// Takes ownership and files the controller under its own name, also replacing a null left by a
// failed Get. A null argument changes nothing.
const AnimatorController* AnimatorController::Register(std::unique_ptr<AnimatorController> controller) {
  if (!controller) return nullptr;
  auto& slot = Registry()[controller->name()];
  // Earlier Animators may still point at the old one: keep it alive.
  static std::vector<std::unique_ptr<AnimatorController>> retired;
  // Retired controllers are kept until the program ends, so each replacement adds to memory.
  if (slot) retired.push_back(std::move(slot));
  slot = std::move(controller);
  return slot.get();
}

const AnimatorController* AnimatorController::Get(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  if (it != registry.end()) return it->second.get();
  // Failures are remembered as null so each bad name is reported once.
  auto& slot = registry[std::string(name)];
  if (!PlainName(name)) {
    Log::Write("Animation: \"" + std::string(name) + "\" is not a controller name (letters, digits, - and _)");
    return nullptr;
  }
  std::string path = AssetPath(std::string(name) + ".json");
  DataFileRead file = ReadDataFile(path);
  if (!file.ok()) {
    Log::Write("Animation: no controller file " + path + " (" + file.error + ")");
    return nullptr;
  }
  std::string error;
  DataLog notes("Animation: " + path);
  slot = Parse(name, file.bytes, error, &notes);
  if (!slot) Log::Write("Animation: " + path + ": " + error);
  else notes.WriteToLog();  // values replaced by their defaults
  return slot.get();
}

}  // namespace engine
