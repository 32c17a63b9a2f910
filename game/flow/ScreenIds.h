// Interface ids (indices into GUIManager's tables) of the match's result screens and
// prompts: the goal banner, the scorers at half and full time, the exit confirm card and
// the shoot-out prompt. The layout files in assets/ui give the same ids to their objects.
#pragma once

namespace game::screen_ids {

inline constexpr int kPanelGoalBanner = 65;
inline constexpr int kPanelExitConfirm = 66;

inline constexpr int kLabelPenaltyPrompt = 210;
inline constexpr int kLabelGoalBannerScorer = 211;
inline constexpr int kLabelScorersHome = 212;
inline constexpr int kLabelScorersAway = 213;

}  // namespace game::screen_ids
