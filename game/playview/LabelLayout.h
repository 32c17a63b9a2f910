// Which footballers' name labels are drawn in play, and where: the match decides who
// wants a label (a shown label has a character size above 0); of those, a label that
// would cover a nearer one, the steered footballer's name or the ball is left out (the
// one nearer the camera wins), and every drawn label is moved just enough to lie wholly
// inside the screen. Labels are only switched off and nudged, never resized, so the
// match's own show and hide rules (the hidden shoot-out kicker too) stand as they are.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace engine {
class TextMesh;
class Transform;
}  // namespace engine

namespace game {

class MatchController;
class PlayerController;
class ScreenView;

class LabelLayout {
 public:
  // Pixels kept free between a label and the window's edge.
  static constexpr float kEdgeMargin = 4.f;
  // The footballers' labels as drawn in play: about a line of small print at the play
  // camera's distance, instead of a word as wide as a footballer is tall.
  static constexpr float kLabelScale = 0.5f;
  // A label right under the camera is drawn no larger than this share of the screen.
  static constexpr float kMaxWidthShare = 0.4f, kMaxHeightShare = 0.05f;

  // The labels of both sides' footballers and their authored places (once per scene);
  // sets their drawn size.
  void Collect(const MatchController& match);
  // One frame: `steered` (may be null) is always drawn at `steeredPlace`, kept inside;
  // his own footballer label `steeredOwn` is left out in favour of it; `ball` is a
  // pixel box no other label may cover.
  void Arrange(const ScreenView& view, engine::TextMesh* steered, const engine::Vec3& steeredPlace,
               float steeredScale, const PlayerController* steeredOwn, const engine::Rect& ball);
  // Every label back on and in its authored place (outside play).
  void Restore();

  // The boxes drawn this frame, in window pixels (origin top-left): the steered name first.
  const std::vector<engine::Rect>& drawn() const { return drawn_; }
  // The window-pixel box of `text` drawn at `at` (world), as the renderer lays out a
  // billboard label; false when it is behind the camera. `depth` gets its view depth.
  static bool Box(const ScreenView& view, const engine::TextMesh& text, const engine::Vec3& at, engine::Rect& box,
                  float& depth);
  // Width over height of a label's text as drawn (an estimate a little on the wide side
  // of the game's font, so boxes never come out smaller than the letters).
  static float TextAspect(const engine::TextMesh& text);
  static bool Overlap(const engine::Rect& a, const engine::Rect& b);

 private:
  // Moves `at` so its box lies inside the window; returns the box there.
  static engine::Rect KeepInside(const ScreenView& view, engine::Rect box, float depth, engine::Vec3& at);
  // Draws `text` at `at` at `scale` (less when it would be too large), inside the window;
  // false when it is behind the camera.
  static bool Place(const ScreenView& view, engine::TextMesh& text, engine::Vec3 at, float scale, engine::Rect& box,
                    float& depth);

  struct Entry {
    engine::TextMesh* text = nullptr;
    engine::Transform* transform = nullptr;
    const PlayerController* owner = nullptr;
    engine::Vec3 local{0.f};
    engine::Rect box;
    float depth = 0.f;
    bool wanted = false;
  };
  std::vector<Entry> entries_;
  std::vector<int> order_;
  std::vector<engine::Rect> drawn_;
};

}  // namespace game
