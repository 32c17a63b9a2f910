// The stadium's looks, built as scene objects with renderers from the match's layout:
// grass with mown stripes and every marking, the two goals with a net, stands with a
// crowd, advertising boards, floodlights, the sky and the sun that casts the shadows.
// Visual only: nothing here has a collider or behaviour, so the headless game is the
// same with or without it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace game {

struct StadiumLayout {
  float halfLength = 52.f;  // goal lines at x = ±halfLength (home at negative x)
  float halfWidth = 41.f;   // touchlines at z = ±halfWidth
  float goalHalfWidth = 4.6f;
  float goalHeight = 3.2f;
  float goalDepth = 2.4f;
  float postRadius = 0.12f;
  float penaltySpotDistance = 11.f;  // from the goal line
  float standGap = 9.f;              // first crowd row this far outside the lines
  std::vector<std::string> boardTexts{"MATCHDAY", "GOAL!", "KICK OFF", "FOOTBALL CUP", "WORLD CUP"};
};

// Pitch markings scaled to the layout: across the pitch (z) by the goal's width, along
// it (x) as on a real pitch.
struct PitchMarkings {
  float lineWidth = 0.2f;  // a touch wider than real lines, to stay visible on a small screen
  float centreCircleRadius = 9.15f;
  float penaltyAreaDepth = 16.5f, penaltyAreaHalfWidth = 0.f;
  float goalAreaDepth = 5.5f, goalAreaHalfWidth = 0.f;
  float penaltyArcRadius = 9.15f;
  float cornerArcRadius = 1.f;
  static PitchMarkings For(const StadiumLayout& s);
};

// Adds the stadium under a root object "Stadium" and returns it.
engine::GameObject* BuildStadium(engine::Scene& scene, const StadiumLayout& layout);

}  // namespace game
