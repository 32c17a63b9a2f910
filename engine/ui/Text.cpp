/*
 * Turns an alignment name into its enum value by searching a constant table from the top. The
 * match is exact and case-sensitive, so "Top-Left" or an empty name fails, and a new alignment
 * needs its own entry.
 */
#include "engine/ui/Text.h"

#include <array>
#include <utility>

namespace engine {

bool ParseTextAlign(std::string_view name, TextAlign& out) {
  static constexpr std::array<std::pair<std::string_view, TextAlign>, 9> kNames{{
      {"top-left", TextAlign::TopLeft},
      {"top", TextAlign::Top},
      {"top-right", TextAlign::TopRight},
      {"left", TextAlign::Left},
      {"center", TextAlign::Center},
      {"right", TextAlign::Right},
      {"bottom-left", TextAlign::BottomLeft},
      {"bottom", TextAlign::Bottom},
      {"bottom-right", TextAlign::BottomRight},
  }};
  for (const auto& [n, a] : kNames)
    if (n == name) {
      out = a;
      return true;
    }
  return false;
}

}  // namespace engine
