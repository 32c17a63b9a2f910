#include "engine/animation/Animator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

Animator::TriggerListener& Listener() {
  static Animator::TriggerListener listener;
  return listener;
}

// Each unknown (controller, trigger) pair is reported once, not every frame; looking it
// up again allocates nothing.
void WarnUnknownTrigger(const AnimatorController& c, std::string_view trigger) {
  static std::vector<std::pair<const AnimatorController*, std::string>> warned;
  for (const auto& w : warned)
    if (w.first == &c && w.second == trigger) return;
  warned.emplace_back(&c, std::string(trigger));
  Log::Write("Animation: controller \"" + c.name() + "\" has no trigger \"" + std::string(trigger) + "\"");
}

void Blend(const Pose& a, const Pose& b, float w, Pose& out) {
  for (int i = 0; i < kBoneCount; ++i) out.rotations[i] = glm::slerp(a.rotations[i], b.rotations[i], w);
  out.rootOffset = a.rootOffset + (b.rootOffset - a.rootOffset) * w;
}

// Pending triggers are kept as two 64-bit words, so a frame tests and combines them in a
// few instructions and a loop visits the set bits alone instead of testing all 128.
static_assert(Animator::kMaxTriggers == 128 && kMaxAnimatorTriggers == 128);

}  // namespace

// A copy starts from the entry state of its controller, bound on first use.
Animator::Animator(const Animator& o) : ComponentOf<Animator>(o), controllerName(o.controllerName), speed(o.speed) {}

void Animator::SetTriggerListener(TriggerListener listener) { Listener() = std::move(listener); }

namespace {
// Equality of two short texts without a library call: the bound controller's name is
// compared with controllerName on every call, so it must cost next to nothing.
bool SameText(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8 && n <= 16) {
    // The first and the last eight bytes (overlapping for shorter texts) cover them all.
    uint64_t p0, p1, q0, q1;
    std::memcpy(&p0, p, 8);
    std::memcpy(&q0, q, 8);
    std::memcpy(&p1, p + n - 8, 8);
    std::memcpy(&q1, q + n - 8, 8);
    return ((p0 ^ q0) | (p1 ^ q1)) == 0;
  }
  return std::memcmp(p, q, n) == 0;
}
}  // namespace

void Animator::EnsureBound() {
  if (controller_ && SameText(controller_->name(), controllerName)) return;
  Rebind();
}

void Animator::Rebind() {
  controller_ = AnimatorController::Get(controllerName);
  triggers_ = {};
  fadeLength_ = 0.f;
  fromState_ = -1;
  freezeCount_ = 0;
  if (!controller_) {
    state_ = -1;
    return;
  }
  state_ = controller_->entryState();
  stateTime_ = 0.f;
}

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
  // Back to the entry state, as a freshly shown model; pending triggers stay.
  EnsureBound();
  if (!controller_) return;
  state_ = controller_->entryState();
  stateTime_ = 0.f;
  fadeLength_ = 0.f;
  fromState_ = -1;
  freezeCount_ = 0;
}

void Animator::LateUpdate() { Advance(Time::deltaTime); }

void Animator::Record(std::string_view name, bool lasting) {
  auto& slot = history_[static_cast<size_t>(historyHead_)];
  const size_t n = std::min(name.size(), slot.size() - 1);
  auto& kept = historyNames_[static_cast<size_t>(historyHead_)];
  if (lasting) {
    kept = name.substr(0, n);
  } else {
    std::memcpy(slot.data(), name.data(), n);
    slot[n] = '\0';
    kept = std::string_view(slot.data());
  }
  historyHead_ = (historyHead_ + 1) % kTriggerHistory;
  historyCount_ = std::min(historyCount_ + 1, kTriggerHistory);
}

std::string_view Animator::triggerHistory(int i) const {
  if (i < 0 || i >= historyCount_) return {};
  int oldest = (historyHead_ - historyCount_ + kTriggerHistory) % kTriggerHistory;
  return historyNames_[static_cast<size_t>((oldest + i) % kTriggerHistory)];
}

bool Animator::WasTriggerFired(std::string_view name) const {
  for (int i = 0; i < historyCount_; ++i)
    if (triggerHistory(i) == name) return true;
  return false;
}

void Animator::SetTrigger(std::string_view name) {
  EnsureBound();
  Record(name, false);
  if (auto& l = Listener()) l(*this, name);
  if (!controller_) return;
  int t = controller_->FindTrigger(name);
  if (t < 0) {
    WarnUnknownTrigger(*controller_, name);
    return;
  }
  SetTriggerBit(triggers_, t, true);
}

int Animator::IndexOf(TriggerRef& trigger) const {
  if (trigger.controller != controller_) {
    trigger.controller = controller_;
    trigger.index = controller_->FindTrigger(trigger.name);
  }
  return trigger.index;
}

void Animator::SetTrigger(TriggerRef& trigger) {
  EnsureBound();
  Record(trigger.name, true);
  if (auto& l = Listener()) l(*this, trigger.name);
  if (!controller_) return;
  int t = IndexOf(trigger);
  if (t < 0) {
    WarnUnknownTrigger(*controller_, trigger.name);
    return;
  }
  SetTriggerBit(triggers_, t, true);
}

void Animator::ResetTrigger(TriggerRef& trigger) {
  EnsureBound();
  if (!controller_) return;
  int t = IndexOf(trigger);
  if (t >= 0) SetTriggerBit(triggers_, t, false);
}

void Animator::ResetTrigger(std::string_view name) {
  EnsureBound();
  if (!controller_) return;
  int t = controller_->FindTrigger(name);
  if (t >= 0) SetTriggerBit(triggers_, t, false);
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const_cast<Animator*>(this)->EnsureBound();
  if (!controller_) return false;
  int t = controller_->FindTrigger(name);
  return t >= 0 && TestTriggerBit(triggers_, t);
}

std::string_view Animator::CurrentClipName() const {
  const_cast<Animator*>(this)->EnsureBound();
  if (!controller_ || state_ < 0) return {};
  return controller_->clip(controller_->state(state_).clip).name;
}

std::string_view Animator::CurrentStateName() const {
  const_cast<Animator*>(this)->EnsureBound();
  if (!controller_ || state_ < 0) return {};
  return controller_->state(state_).name;
}

float Animator::CurrentClipTime() const {
  if (!controller_ || state_ < 0) return 0.f;
  const AnimationClip& clip = controller_->clip(controller_->state(state_).clip);
  if (clip.loop) return std::fmod(stateTime_, clip.length);
  return std::min(stateTime_, clip.length);
}

float Animator::CurrentClipLength() const {
  const_cast<Animator*>(this)->EnsureBound();
  if (!controller_ || state_ < 0) return 0.f;
  return controller_->clip(controller_->state(state_).clip).length;
}

bool Animator::IsInTransition() const { return fadeLength_ > 0.f; }

float Animator::TransitionProgress() const {
  return fadeLength_ > 0.f ? std::clamp(fadeTime_ / fadeLength_, 0.f, 1.f) : 1.f;
}

bool Animator::Play(std::string_view stateName) {
  EnsureBound();
  if (!controller_) return false;
  int s = controller_->FindState(stateName);
  if (s < 0) return false;
  state_ = s;
  stateTime_ = 0.f;
  fadeLength_ = 0.f;
  fromState_ = -1;
  return true;
}

void Animator::ResolveFreezes(int count) const {
  if (!controller_) {
    freezeCount_ = 0;
    return;
  }
  count = std::min(count, freezeCount_);
  for (int i = 0; i < count; ++i) {
    const Freeze& f = freezes_[static_cast<size_t>(i)];
    if (!f.blend) {
      controller_->clip(f.clip).Sample(f.time, fromPose_);
      continue;
    }
    Pose to, from;
    controller_->clip(f.clip).Sample(f.time, to);
    if (f.fromState >= 0)
      controller_->clip(controller_->state(f.fromState).clip).Sample(f.fromTime, from);
    else
      from = fromPose_;
    Blend(from, to, f.weight, fromPose_);
  }
  std::copy(freezes_.begin() + count, freezes_.begin() + freezeCount_, freezes_.begin());
  freezeCount_ -= count;
}

void Animator::PushFreeze(const Freeze& f) {
  // A freeze that does not build on the pose below replaces the whole chain.
  if (!f.blend || f.fromState >= 0) freezeCount_ = 0;
  if (freezeCount_ == kMaxFreezes) ResolveFreezes(1);
  freezes_[static_cast<size_t>(freezeCount_++)] = f;
}

void Animator::EnterState(int state, float fade) {
  if (fade > 0.f) {
    if (fadeLength_ > 0.f) {
      // Interrupting a cross-fade: fade on from the pose shown now, frozen.
      PushFreeze({true, fromState_, fromTime_, controller_->state(state_).clip, stateTime_,
                  std::clamp(fadeTime_ / fadeLength_, 0.f, 1.f)});
      fromState_ = -1;
    } else {
      fromState_ = state_;
      fromTime_ = stateTime_;
    }
    fadeTime_ = 0.f;
    fadeLength_ = fade;
  } else {
    fadeLength_ = 0.f;
    fromState_ = -1;
  }
  state_ = state;
  stateTime_ = 0.f;
}

bool Animator::TakeTransition() {
  if ((triggers_[0] | triggers_[1]) == 0) return false;  // the usual frame: nothing asked
  // The set triggers that mean something here, taken in the order of their transitions.
  const TriggerWords& from = controller_->TriggerWordsFrom(state_);
  TriggerWords pending{triggers_[0] & from[0], triggers_[1] & from[1]};
  const std::vector<AnimatorTransition>& all = controller_->transitions();
  while ((pending[0] | pending[1]) != 0) {
    int first = -1;
    for (size_t w = 0; w < pending.size(); ++w) {
      for (uint64_t bits = pending[w]; bits != 0; bits &= bits - 1) {
        const int k = static_cast<int>(64 * w) + std::countr_zero(bits);
        const int i = controller_->FirstTransitionFrom(state_, k);
        if (first < 0 || i < first) first = i;
      }
    }
    const AnimatorTransition& t = all[static_cast<size_t>(first)];
    SetTriggerBit(pending, t.trigger, false);
    SetTriggerBit(triggers_, t.trigger, false);
    if (t.to == state_ && !t.restart) continue;  // already there: the request is met
    triggers_[0] &= ~t.clears[0];
    triggers_[1] &= ~t.clears[1];
    EnterState(t.to, t.fade);
    return true;
  }
  return false;
}

void Animator::Advance(float dt) {
  EnsureBound();
  if (!controller_ || state_ < 0) return;
  dt *= std::max(speed, 0.f);
  if (!(dt > 0.f)) return;
  // Triggers fired this frame act first; the new state then plays for this frame's time.
  TakeTransition();
  if (fadeLength_ > 0.f) {
    fadeTime_ += dt;
    if (fromState_ >= 0) fromTime_ += dt * controller_->state(fromState_).speed;
    if (fadeTime_ >= fadeLength_) {
      fadeLength_ = 0.f;
      fromState_ = -1;
      freezeCount_ = 0;  // nothing fades from them any more
    }
  }
  const AnimatorState& s = controller_->state(state_);
  stateTime_ += dt * s.speed;
  const AnimationClip& clip = controller_->clip(s.clip);
  if (!clip.loop && !s.hold && s.exitState >= 0 && stateTime_ >= clip.length) {
    float over = (stateTime_ - clip.length) / s.speed;
    const AnimatorState& next = controller_->state(s.exitState);
    fromState_ = -1;
    fadeLength_ = 0.f;
    // The ending clip is the fade's source, held at its last pose.
    EnterState(s.exitState, 0.f);
    if (s.exitFade > 0.f) {
      PushFreeze({false, -1, 0.f, s.clip, clip.length, 0.f});
      fadeLength_ = s.exitFade;
      fadeTime_ = std::min(over, s.exitFade);
      if (fadeTime_ >= fadeLength_) fadeLength_ = 0.f;
    }
    stateTime_ = over * next.speed;
    // A request that waited for the clip to end (a run after a kick) is taken at once.
    TakeTransition();
  }
}

void Animator::SamplePose(Pose& pose) const {
  if (!controller_ || state_ < 0) {
    pose.SetRest();
    return;
  }
  const AnimatorState& s = controller_->state(state_);
  controller_->clip(s.clip).Sample(stateTime_, pose);
  if (fadeLength_ <= 0.f) return;
  float w = std::clamp(fadeTime_ / fadeLength_, 0.f, 1.f);
  Pose from;
  if (fromState_ >= 0) {
    const AnimatorState& f = controller_->state(fromState_);
    controller_->clip(f.clip).Sample(fromTime_, from);
  } else {
    ResolveFreezes(freezeCount_);
    from = fromPose_;
  }
  Pose to = pose;
  Blend(from, to, w, pose);
}

}  // namespace engine
