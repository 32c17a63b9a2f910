// Drives a character's clips from named triggers through a state machine read from
// assets/animation/<controllerName>.json. The parsed controller is shared by every
// Animator with that name and nothing is allocated while playing.
//
// Contract the game relies on:
// - SetTrigger(name) stays set until a transition consumes it; ResetTrigger clears it.
//   A trigger no transition of the current state takes simply waits. A trigger for the
//   state already playing is consumed without restarting it (the footballer fires "run"
//   every frame it moves), unless the data marks that transition as restarting (kicks).
// - Triggers fired anywhere in a frame act in that frame's LateUpdate, in the data's
//   transition order: one transition a frame, and one more the moment a clip ends.
// - A non-looping clip that reaches its end follows its exit transition (idle, or the
//   state named in the data).
// - CurrentClipName() is the clip of the current state; during a cross-fade it is the
//   clip being faded to, so the name changes the moment a trigger is taken.
// - Time advances once a frame by Time::deltaTime × speed: at time scale 0 poses and
//   transitions freeze (triggers wait).
// - Re-enabling the object restarts from the entry state (pending triggers are kept).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/animation/Pose.h"
#include "engine/core/Component.h"

namespace engine {

class AnimatorController;

class Animator : public ComponentOf<Animator> {
 public:
  static constexpr int kMaxTriggers = 128;
  static constexpr int kTriggerHistory = 16;
  static constexpr int kMaxTriggerName = 40;  // longer names are kept truncated in the history

  // "footballer" or "referee"; bound on first use and again whenever it changes.
  std::string controllerName = "footballer";
  float speed = 1.f;

  Animator() = default;
  Animator(const Animator& o);

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // A trigger name with its index in the controller it was last looked up in, for callers
  // that fire the same trigger every frame: the overloads below act exactly as the ones by
  // name and look the index up again only when the controller differs.
  struct TriggerRef {
    std::string_view name;  // must outlive the handle (a literal)
    const AnimatorController* controller = nullptr;
    int index = -1;
  };
  void SetTrigger(TriggerRef& trigger);
  void ResetTrigger(TriggerRef& trigger);
  bool IsTriggerSet(std::string_view name) const;

  std::string_view CurrentClipName() const;
  std::string_view CurrentStateName() const;
  // Clip seconds into the current clip (the destination during a cross-fade): within the
  // current cycle for a looping clip, at most its length otherwise. The length is in clip
  // seconds too; it lasts length / (state speed × speed) seconds of game time.
  float CurrentClipTime() const;
  float CurrentClipLength() const;
  bool IsInTransition() const;
  // Fraction of the cross-fade done, 1 when none is running.
  float TransitionProgress() const;

  // The pose now, blending source and destination during a cross-fade.
  void SamplePose(Pose& pose) const;

  // Jump straight to a state (no fade), from its start. False for an unknown state.
  bool Play(std::string_view stateName);
  // Advance by `dt` seconds of game time (× speed); LateUpdate passes Time::deltaTime.
  void Advance(float dt);
  // (Re)load the controller named by controllerName and go to its entry state.
  void Rebind();
  bool hasController() const { return controller_ != nullptr; }
  const AnimatorController* controller() const { return controller_; }

  // Recent triggers fired on this Animator, oldest first (at most kTriggerHistory).
  int triggerHistoryCount() const { return historyCount_; }
  std::string_view triggerHistory(int i) const;
  bool WasTriggerFired(std::string_view name) const;
  void ClearTriggerHistory() { historyCount_ = 0; historyHead_ = 0; }
  // Called for every SetTrigger on any Animator (tests and diagnostics); empty to remove.
  using TriggerListener = std::function<void(const Animator&, std::string_view trigger)>;
  static void SetTriggerListener(TriggerListener listener);

  void Awake() override;
  void OnEnable() override;
  // Runs in LateUpdate, after every Update and sequence of the frame has fired its
  // triggers, so a clip changes in the frame its trigger was fired.
  void LateUpdate() override;

 private:
  void EnsureBound();
  int IndexOf(TriggerRef& trigger) const;
  void EnterState(int state, float fade);
  bool TakeTransition();
  // A name that outlives the Animator (a TriggerRef's literal) is kept as it is; any other
  // is copied into the entry's own text.
  void Record(std::string_view name, bool lasting);

  const AnimatorController* controller_ = nullptr;
  std::array<uint64_t, 2> triggers_{};  // pending triggers, bit t of word t / 64
  int state_ = -1;
  float stateTime_ = 0.f;   // clip seconds in the current state, unwrapped
  int fromState_ = -1;      // source of a running cross-fade, -1 when it is a frozen pose
  float fromTime_ = 0.f;
  float fadeTime_ = 0.f;
  float fadeLength_ = 0.f;  // 0: no cross-fade running
  // The source pose when a cross-fade interrupted another or an ending clip fades out. It is
  // worked out only when a pose is asked for (the renderer), from what each freeze kept of
  // the moment it froze: the headless game never pays for it. A fade cut short while it
  // ran from a frozen pose freezes on top of that one; the oldest few are worked out into
  // fromPose_ when the chain is full.
  struct Freeze {
    bool blend = false;   // false: one clip at one time (an ending clip's last pose)
    int fromState = -1;   // blend source, -1: the pose below (fromPose_ for the first)
    float fromTime = 0.f;
    int clip = -1;        // the single clip, or the blend's destination clip
    float time = 0.f;
    float weight = 0.f;
  };
  // A footballer switching between running and standing cuts fade after fade; chains this
  // deep are rare in a match, and each freeze worked out early costs the headless game a
  // clip sample and a blend of every bone (working it out later gives the same pose).
  static constexpr int kMaxFreezes = 128;
  void PushFreeze(const Freeze& f);
  void ResolveFreezes(int count) const;  // the oldest `count` into fromPose_
  mutable std::array<Freeze, kMaxFreezes> freezes_{};
  mutable int freezeCount_ = 0;
  mutable Pose fromPose_;
  std::array<std::array<char, kMaxTriggerName>, kTriggerHistory> history_{};
  std::array<std::string_view, kTriggerHistory> historyNames_{};  // each entry as recorded
  int historyHead_ = 0;
  int historyCount_ = 0;
};

}  // namespace engine
