// The on-screen joystick, found by name ("General" for the match controls). Two axes in
// -1..1 with a radial dead zone; the reading is limited to the unit circle. Touch input
// comes through the Canvas; bots, tests and other back ends call SetAxes. While disabled
// the joystick reads (0, 0) and ignores input: the match disables it whenever play stops
// and enables it at each kick-off.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

class Joystick : public ComponentOf<Joystick> {
 public:
  static constexpr std::string_view kGeneral = "General";
  static constexpr float kDefaultDeadZone = 0.12f;

  std::string joystickName{kGeneral};
  float deadZone = kDefaultDeadZone;  // fraction of full travel that reads as rest
  // A touch that lands anywhere in the joystick's rectangle re-centres the base there
  // (floating stick); otherwise the base stays where the layout put it.
  bool floatingBase = true;

  Joystick();
  Joystick(const Joystick& o);
  ~Joystick() override;

  // The live joystick with that name in the given scene (default: the current scene),
  // whether or not its panel is showing; null when there is none.
  static Joystick* Find(std::string_view name = kGeneral);
  static Joystick* Find(const Scene& scene, std::string_view name = kGeneral);
  // What the match does at each kick-off and stoppage: the scene's "General" stick
  // enabled and laid out again, or disabled. Nothing happens when the scene has none.
  static void SwitchIn(Scene* scene, bool on);

  float Horizontal() const { return enabled_ ? axes_.x : 0.f; }
  float Vertical() const { return enabled_ ? axes_.y : 0.f; }
  Vec2 Axes() const { return enabled_ ? axes_ : Vec2(0.f); }

  void Enable();
  // Drops any touch and returns to rest.
  void Disable();
  bool isEnabled() const { return enabled_; }
  // Recompute where the stick sits on screen from its rectangle (after the window or safe
  // area changed, or the controls panel came back) and return the handle to the centre.
  void Relayout();
  int relayoutCount() const { return relayouts_; }
  Vec2 baseCenter() const { return base_; }   // canvas units
  float baseRadius() const { return radius_; }
  Vec2 handlePosition() const { return base_ + Axes() * radius_; }
  // A child named "Handle" (centre-anchored) is moved to handlePosition as the stick moves.
  static constexpr std::string_view kHandleName = "Handle";

  // Raw stick position: clamped to the unit circle, then the dead zone is cut out and
  // the rest rescaled so the reading still reaches 1. Ignored while disabled.
  void SetAxes(float x, float y) { SetAxesWithDeadZone(x, y, deadZone); }
  // The same with another device's dead zone in place of the finger's (a pad stick that
  // has its own rest play).
  void SetAxesWithDeadZone(float x, float y, float deadZoneOfDevice);

  // Pointer input in canvas units (the Canvas converts window pixels).
  void PointerDown(Vec2 canvasPoint);
  void PointerDrag(Vec2 canvasPoint);
  void PointerUp();
  bool isHeld() const { return held_; }

  void OnEnable() override { Relayout(); }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Place();  // base and radius from the rectangle; handle back to the centre
  void MoveHandle() const;
  Vec2 center_{0.f};  // centre of the rectangle at the last placement
  Vec2 axes_{0.f};
  Vec2 base_{0.f};
  float radius_ = 1.f;
  bool enabled_ = true;
  bool held_ = false;
  int relayouts_ = 0;
};

}  // namespace engine
