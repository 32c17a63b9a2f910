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

namespace engine {
namespace {

using nlohmann::json;

struct ParseError {
  std::string message;
};

[[noreturn]] void Fail(std::string message) { throw ParseError{std::move(message)}; }

Vec3 ReadVec3(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    Fail(what + " must be three numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

float ReadFloat(const json& obj, const char* key, float fallback, const std::string& what) {
  if (!obj.contains(key)) return fallback;
  if (!obj[key].is_number()) Fail(what + ": \"" + key + "\" must be a number");
  return obj[key].get<float>();
}

bool ReadBool(const json& obj, const char* key, bool fallback, const std::string& what) {
  if (!obj.contains(key)) return fallback;
  if (!obj[key].is_boolean()) Fail(what + ": \"" + key + "\" must be true or false");
  return obj[key].get<bool>();
}

std::string ReadString(const json& obj, const char* key, const std::string& what) {
  if (!obj.contains(key) || !obj[key].is_string()) Fail(what + " needs a \"" + key + "\" name");
  return obj[key].get<std::string>();
}

struct RawPose {
  std::array<Quat, kBoneCount> rotations;
  Vec3 root{0.f};
  RawPose() { rotations.fill(Identity()); }
};

// Apply {"bone": [x, y, z]} over `pose`.
void ApplyBones(const json& bones, RawPose& pose, const std::string& what) {
  if (!bones.is_object()) Fail(what + ": \"bones\" must be an object");
  for (auto it = bones.begin(); it != bones.end(); ++it) {
    int b = Skeleton::IndexOf(it.key());
    if (b < 0) Fail(what + ": unknown bone \"" + it.key() + "\"");
    Vec3 e = ReadVec3(it.value(), what + " bone " + it.key());
    pose.rotations[b] = EulerDeg(e.x, e.y, e.z);
  }
}

// Reflect through the body's mid-plane: left and right swap, and a rotation keeps its
// component about x while those about y and z change sign.
int MirrorBone(int b) {
  std::string_view n = Skeleton::NameOf(b);
  if (n.size() > 2 && n[n.size() - 2] == '.') {
    std::string other(n);
    other.back() = n.back() == 'L' ? 'R' : 'L';
    return Skeleton::IndexOf(other);
  }
  return b;
}

RawPose Mirror(const RawPose& p) {
  RawPose m;
  for (int b = 0; b < kBoneCount; ++b) {
    const Quat& q = p.rotations[b];
    m.rotations[MirrorBone(b)] = Quat(q.w, q.x, -q.y, -q.z);
  }
  m.root = {-p.root.x, p.root.y, p.root.z};
  return m;
}

std::bitset<kMaxAnimatorStates> ReadStateSet(const json& j,
                                             const std::map<std::string, std::vector<std::string>>& sets,
                                             const std::string& what,
                                             const std::function<int(const std::string&)>& find) {
  std::bitset<kMaxAnimatorStates> out;
  auto add = [&](const std::string& name) {
    auto set = sets.find(name);
    if (set != sets.end()) {
      for (const auto& s : set->second) out[find(s)] = true;
      return;
    }
    out[find(name)] = true;
  };
  if (j.is_string()) {
    add(j.get<std::string>());
  } else if (j.is_array()) {
    for (const auto& s : j) {
      if (!s.is_string()) Fail(what + " must list state names");
      add(s.get<std::string>());
    }
  } else {
    Fail(what + " must be a state name, a set name or a list of them");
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
void BakeOnGround(AnimationClip& clip, const std::vector<bool>& air) {
  const AnimationClip authored = clip;
  auto airAt = [&](float t) {
    size_t a = 0;
    while (a + 1 < authored.keys.size() && authored.keys[a + 1].time <= t) ++a;
    if (air[a]) return true;
    if (authored.keys[a].time == t) return false;
    size_t b = a + 1 < authored.keys.size() ? a + 1 : (authored.loop ? 0 : a);
    return static_cast<bool>(air[b]);
  };
  int steps = static_cast<int>(std::ceil(authored.length * kBakeRate - 1e-3f));
  clip.keys.clear();
  for (int i = 0; i <= steps; ++i) {
    float t = std::min(static_cast<float>(i) / kBakeRate, authored.length);
    if (authored.loop && i == steps) break;  // the cycle blends back into key 0
    Pose p;
    authored.Sample(t, p);
    if (!airAt(t)) p.rootOffset.y -= LowestPoint(p.rotations, p.rootOffset);
    AnimationClip::Key k;
    k.time = t;
    k.rotations = p.rotations;
    k.root = p.rootOffset;
    clip.keys.push_back(k);
  }
}

bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char ch : name)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
          ch == '-'))
      return false;
  return true;
}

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
  a = a > 0 ? a - 1 : 0;
  const Key* ka = &keys[a];
  const Key* kb = nullptr;
  float span = 0.f;
  if (a + 1 < keys.size()) {
    kb = &keys[a + 1];
    span = kb->time - ka->time;
  } else if (loop && keys.size() > 1) {
    kb = &keys[0];
    span = length - ka->time;
  }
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

int AnimatorController::FindTrigger(std::string_view name) const {
  const uint64_t h = HashName(name);
  auto it = std::lower_bound(triggerByHash_.begin(), triggerByHash_.end(), h,
                             [](const std::pair<uint64_t, int>& e, uint64_t key) { return e.first < key; });
  for (; it != triggerByHash_.end() && it->first == h; ++it)
    if (triggers_[static_cast<size_t>(it->second)] == name) return it->second;
  return -1;
}

int AnimatorController::TargetOf(std::string_view trigger, int state) const {
  int t = FindTrigger(trigger);
  if (t < 0 || state < 0) return -1;
  for (const auto& tr : transitions_)
    if (tr.trigger == t && tr.from[state]) return tr.to;
  return -1;
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(std::string_view name, std::string_view text,
                                                              std::string& error) {
  json doc;
  if (!ParseDataJson(text, doc, error)) return nullptr;
  if (!doc.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto c = std::make_unique<AnimatorController>();
  c->name_ = std::string(name);
  try {
    // Named poses.
    std::map<std::string, RawPose> poses;
    if (doc.contains("poses")) {
      if (!doc["poses"].is_object()) Fail("\"poses\" must be an object");
      for (auto it = doc["poses"].begin(); it != doc["poses"].end(); ++it) {
        std::string what = "pose \"" + it.key() + "\"";
        RawPose p;
        const json& pj = it.value();
        if (!pj.is_object()) Fail(what + " must be an object");
        if (pj.contains("base")) {
          auto base = poses.find(ReadString(pj, "base", what));
          if (base == poses.end()) Fail(what + ": its base must be a pose defined before it");
          p = base->second;
        }
        if (ReadBool(pj, "mirror", false, what)) p = Mirror(p);
        if (pj.contains("bones")) ApplyBones(pj["bones"], p, what);
        if (pj.contains("root")) p.root = ReadVec3(pj["root"], what + " root");
        poses[it.key()] = p;
      }
    }

    // Clips.
    if (!doc.contains("clips") || !doc["clips"].is_array() || doc["clips"].empty()) Fail("\"clips\" must list clips");
    for (const auto& cj : doc["clips"]) {
      if (!cj.is_object()) Fail("every clip must be an object");
      AnimationClip clip;
      clip.name = ReadString(cj, "name", "a clip");
      std::string what = "clip \"" + clip.name + "\"";
      if (c->FindClip(clip.name) >= 0) Fail(what + " is defined twice");
      if (cj.contains("mirrorOf")) {
        int src = c->FindClip(ReadString(cj, "mirrorOf", what));
        if (src < 0) Fail(what + ": \"mirrorOf\" must name a clip defined before it");
        std::string keep = clip.name;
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
        clip.loop = ReadBool(cj, "loop", clip.loop, what);
        c->clips_.push_back(std::move(clip));
        continue;
      }
      clip.length = ReadFloat(cj, "length", 0.f, what);
      if (!(clip.length > 0.f) || clip.length > 60.f) Fail(what + ": \"length\" must be above 0 and at most 60 s");
      clip.loop = ReadBool(cj, "loop", false, what);
      if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty()) Fail(what + " needs \"keys\"");
      std::vector<RawPose> raw;
      std::vector<bool> air;
      for (const auto& kj : cj["keys"]) {
        std::string kwhat = what + " key " + std::to_string(raw.size());
        if (!kj.is_object()) Fail(kwhat + " must be an object");
        float t = ReadFloat(kj, "t", -1.f, kwhat);
        if (t < 0.f || t > clip.length + 1e-4f) Fail(kwhat + ": \"t\" must lie within the clip");
        if (!clip.keys.empty() && t <= clip.keys.back().time) Fail(kwhat + ": times must increase");
        if (clip.keys.empty() && t != 0.f) Fail(kwhat + ": the first key must be at 0");
        RawPose p;
        if (kj.contains("base")) {
          auto base = poses.find(ReadString(kj, "base", kwhat));
          if (base == poses.end()) Fail(kwhat + ": unknown base pose");
          p = base->second;
        }
        if (kj.contains("like")) {
          if (!kj["like"].is_number_integer()) Fail(kwhat + ": \"like\" must be a key index");
          int k = kj["like"].get<int>();
          if (k < 0 || k >= static_cast<int>(raw.size())) Fail(kwhat + ": \"like\" must name an earlier key");
          p = raw[k];
        }
        if (ReadBool(kj, "mirror", false, kwhat)) p = Mirror(p);
        if (kj.contains("bones")) ApplyBones(kj["bones"], p, kwhat);
        if (kj.contains("root")) p.root = ReadVec3(kj["root"], kwhat + " root");
        raw.push_back(p);
        air.push_back(ReadBool(kj, "air", false, kwhat));
        AnimationClip::Key key;
        key.time = std::min(t, clip.length);
        key.rotations = p.rotations;
        key.root = p.root;
        clip.keys.push_back(key);
      }
      if (ReadBool(cj, "grounded", true, what)) BakeOnGround(clip, air);
      c->clips_.push_back(std::move(clip));
    }

    // States.
    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
      Fail("\"states\" must list states");
    if (doc["states"].size() > static_cast<size_t>(kMaxAnimatorStates)) Fail("too many states");
    std::vector<std::string> exitNames;
    for (const auto& sj : doc["states"]) {
      if (!sj.is_object()) Fail("every state must be an object");
      AnimatorState s;
      s.name = ReadString(sj, "name", "a state");
      std::string what = "state \"" + s.name + "\"";
      if (c->FindState(s.name) >= 0) Fail(what + " is defined twice");
      std::string clipName = sj.contains("clip") ? ReadString(sj, "clip", what) : s.name;
      s.clip = c->FindClip(clipName);
      if (s.clip < 0) Fail(what + ": no clip \"" + clipName + "\"");
      s.speed = ReadFloat(sj, "speed", 1.f, what);
      if (!(s.speed > 0.f)) Fail(what + ": \"speed\" must be above 0");
      s.hold = ReadBool(sj, "hold", false, what);
      s.exitFade = ReadFloat(sj, "exitFade", kDefaultFade, what);
      if (s.exitFade < 0.f || s.exitFade > 1.f) Fail(what + ": \"exitFade\" must be 0 to 1 s");
      exitNames.push_back(sj.contains("exit") ? ReadString(sj, "exit", what) : std::string());
      c->states_.push_back(std::move(s));
    }
    std::string entry = ReadString(doc, "entry", "the controller");
    c->entry_ = c->FindState(entry);
    if (c->entry_ < 0) Fail("\"entry\" names no state");
    for (size_t i = 0; i < c->states_.size(); ++i) {
      auto& s = c->states_[i];
      if (c->clips_[s.clip].loop || s.hold) continue;
      s.exitState = exitNames[i].empty() ? c->entry_ : c->FindState(exitNames[i]);
      if (s.exitState < 0) Fail("state \"" + s.name + "\": \"exit\" names no state");
      if (s.exitState == static_cast<int>(i)) Fail("state \"" + s.name + "\" cannot exit to itself");
    }

    // Named state sets.
    std::map<std::string, std::vector<std::string>> sets;
    if (doc.contains("sets")) {
      if (!doc["sets"].is_object()) Fail("\"sets\" must be an object");
      for (auto it = doc["sets"].begin(); it != doc["sets"].end(); ++it) {
        if (!it.value().is_array()) Fail("set \"" + it.key() + "\" must list states");
        for (const auto& s : it.value()) {
          if (!s.is_string()) Fail("set \"" + it.key() + "\" must list state names");
          sets[it.key()].push_back(s.get<std::string>());
        }
      }
    }
    auto find = [&](const std::string& s) {
      int i = c->FindState(s);
      if (i < 0) Fail("no state or set \"" + s + "\"");
      return i;
    };

    // Triggers, then transitions.
    if (!doc.contains("transitions") || !doc["transitions"].is_array()) Fail("\"transitions\" must be a list");
    for (const auto& tj : doc["transitions"]) {
      if (!tj.is_object()) Fail("every transition must be an object");
      c->triggers_.push_back(ReadString(tj, "trigger", "a transition"));
    }
    std::sort(c->triggers_.begin(), c->triggers_.end());
    c->triggers_.erase(std::unique(c->triggers_.begin(), c->triggers_.end()), c->triggers_.end());
    for (size_t i = 0; i < c->triggers_.size(); ++i)
      c->triggerByHash_.emplace_back(HashName(c->triggers_[i]), static_cast<int>(i));
    std::sort(c->triggerByHash_.begin(), c->triggerByHash_.end());
    if (c->triggers_.size() > static_cast<size_t>(kMaxAnimatorTriggers)) Fail("too many triggers");
    std::bitset<kMaxAnimatorStates> all;
    for (size_t i = 0; i < c->states_.size(); ++i) all[i] = true;
    for (const auto& tj : doc["transitions"]) {
      AnimatorTransition t;
      std::string trig = tj["trigger"].get<std::string>();
      std::string what = "transition on \"" + trig + "\"";
      t.trigger = c->FindTrigger(trig);
      t.to = find(ReadString(tj, "to", what));
      t.from = all;
      if (tj.contains("from") && !(tj["from"].is_string() && tj["from"].get<std::string>() == "any"))
        t.from = ReadStateSet(tj["from"], sets, what + " \"from\"", find);
      if (tj.contains("except")) t.from &= ~ReadStateSet(tj["except"], sets, what + " \"except\"", find);
      t.fade = ReadFloat(tj, "fade", kDefaultFade, what);
      if (t.fade < 0.f || t.fade > 1.f) Fail(what + ": \"fade\" must be 0 to 1 s");
      t.restart = ReadBool(tj, "restart", false, what);
      if (tj.contains("clears")) {
        if (!tj["clears"].is_array()) Fail(what + ": \"clears\" must list triggers");
        for (const auto& cl : tj["clears"]) {
          int i = cl.is_string() ? c->FindTrigger(cl.get<std::string>()) : -1;
          if (i < 0) Fail(what + ": \"clears\" names an unknown trigger");
          t.clears[i] = true;
        }
      }
      c->transitions_.push_back(t);
    }
    if (c->transitions_.size() > 32767) Fail("too many transitions");
    c->triggersFrom_.assign(c->states_.size(), {});
    std::array<int16_t, kMaxAnimatorTriggers> none;
    none.fill(-1);
    c->firstFrom_.assign(c->states_.size(), none);
    for (size_t s = 0; s < c->states_.size(); ++s)
      for (size_t i = 0; i < c->transitions_.size(); ++i) {
        const auto trigger = static_cast<size_t>(c->transitions_[i].trigger);
        if (!c->transitions_[i].from[s] || c->triggersFrom_[s][trigger]) continue;
        c->triggersFrom_[s][trigger] = true;
        c->firstFrom_[s][trigger] = static_cast<int16_t>(i);
      }
  } catch (const ParseError& e) {
    error = e.message;
    return nullptr;
  } catch (const json::exception& e) {
    error = e.what();
    return nullptr;
  }
  return c;
}

const AnimatorController* AnimatorController::Register(std::unique_ptr<AnimatorController> controller) {
  if (!controller) return nullptr;
  auto& slot = Registry()[controller->name()];
  // Earlier Animators may still point at the old one: keep it alive.
  static std::vector<std::unique_ptr<AnimatorController>> retired;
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
  slot = Parse(name, file.bytes, error);
  if (!slot) Log::Write("Animation: " + path + ": " + error);
  return slot.get();
}

}  // namespace engine
