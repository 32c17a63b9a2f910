// What makes live play readable on a small screen, over the match scene's own drawing:
// the steered footballer's ring, arrow and name in the user's colour; the name labels
// thinned to those that do not overlap and kept inside the screen; a dark disc behind
// the ball and one under it on the grass; the edge arrow to a ball out of the picture;
// and, for the interface, the on-screen controls and the scoreboard faded where the
// ball passes under them.
// One object added when the match scene is dressed for a window (AddTo); works in the
// follow view while the match is played and stands everything down otherwise.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "game/playview/EdgeArrow.h"
#include "game/playview/LabelLayout.h"
#include "game/playview/ScreenView.h"
#include "game/playview/SteeredMarker.h"

namespace engine {
class Camera;
class Scene;
class UiDrawList;
}  // namespace engine

namespace game {

class MatchController;
class SmoothFollow;

class PlayView : public engine::ComponentOf<PlayView> {
 public:
  // The user's colour: the steered footballer's marks and the edge arrow.
  static constexpr engine::Vec4 kUserColour{1.f, 0.82f, 0.16f, 1.f};
  static constexpr engine::Vec4 kBallEdgeColour{0.04f, 0.05f, 0.08f, 1.f};
  static constexpr float kBallOutline = 1.4f;   // outline disc radius over the ball's
  static constexpr float kBallShadow = 1.25f;   // ground disc radius over the ball's
  static constexpr float kControlOverBallAlpha = 0.3f;

  // Adds the play view to a built match scene (its match, camera and interface canvas);
  // a second call finds the first one. Null when the scene has no match or camera.
  static PlayView* AddTo(engine::Scene& scene);

  void LateUpdate() override;

  // Fades every item of the match controls (joystick, buttons, minimap, pause) and the
  // scoreboard whose box holds the ball's place this frame, so the ball shows through: for the draw list the
  // interface renderer is about to draw.
  void FadeControlsOverBall(engine::UiDrawList& list) const;

  // This frame, for the interface and for checks.
  bool active() const { return active_; }
  bool ballOnScreen() const { return ballOnScreen_; }
  engine::Vec2 ballPixel() const { return ballPixel_; }
  float ballPixelsAcross() const { return ballAcross_; }  // the ball itself, outline not counted
  const ScreenView& view() const { return view_; }
  const LabelLayout& labels() const { return labels_; }
  const SteeredMarker& marker() const { return marker_; }
  const EdgeArrow& edgeArrow() const { return arrow_; }
  engine::GameObject* ballOutline() const { return outline_; }
  engine::GameObject* ballShadow() const { return shadow_; }

 private:
  void StandDown();
  void PlaceBallMarks(const engine::Vec3& ball, float radius);

  MatchController* match_ = nullptr;
  SmoothFollow* follow_ = nullptr;
  engine::Camera* camera_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  engine::GameObject* outline_ = nullptr;
  engine::GameObject* shadow_ = nullptr;
  float ballRadius_ = 0.3f;
  SteeredMarker marker_;
  LabelLayout labels_;
  EdgeArrow arrow_;
  ScreenView view_;
  bool collected_ = false;
  bool active_ = false;
  bool ballOnScreen_ = false;
  engine::Vec2 ballPixel_{0.f};
  float ballAcross_ = 0.f;
};

}  // namespace game
