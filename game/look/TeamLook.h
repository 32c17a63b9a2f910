// What a team looks like: its flag description and its three kits, read from the team
// table (assets/teams.json). Loading never throws: bad entries get a log line and fall
// back to plain white, so a damaged file still shows a playable match.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace game {

struct KitLook {
  enum class Pattern { Plain, Stripes, Hoops, Halves, Sash, Checker };
  engine::Rgba8 shirt{255, 255, 255, 255};
  engine::Rgba8 shirt2{255, 255, 255, 255};
  Pattern pattern = Pattern::Plain;
  engine::Rgba8 shorts{255, 255, 255, 255};
  engine::Rgba8 socks{255, 255, 255, 255};
  engine::Rgba8 number{20, 20, 20, 255};
};

// Bounds of the team table's flag values: positions and sizes in flag fractions, and the
// count of emblems, corners, colours, stars and rays. Larger values are damage.
inline constexpr float kMaxFlagUnits = 10.f;
inline constexpr int kMaxEmblemCount = 64;
inline constexpr size_t kMaxTeamLooks = 64;  // teams read from the table

// One shape of a flag, in flag fractions (see assets/README.md).
struct FlagEmblem {
  std::string type;
  float x = 0.5f, y = 0.5f, w = 0.f, h = 0.f, r = 0.f;
  float width = 0.f, length = 0.f, inner = 0.f, offset = 0.f, size = 0.f;
  float angle = 0.f, rotation = 0.f;
  int points = 5, rays = 16, rows = 0, cols = 0;
  engine::Rgba8 color{255, 255, 255, 255};
  std::vector<engine::Rgba8> colors;
  bool hasBorder = false;
  engine::Rgba8 border{};
  std::vector<engine::Vec2> polygon;
  std::vector<int> bars;
};

struct FlagLook {
  engine::Rgba8 field{255, 255, 255, 255};
  bool vertical = false;  // stripe direction
  std::vector<engine::Rgba8> stripes;
  std::vector<float> ratios;
  std::vector<FlagEmblem> emblems;
};

struct TeamLook {
  std::string id;    // scene object name
  std::string name;  // English display name
  FlagLook flag;
  KitLook home, away, goalkeeper;
};

// Reads the team table. Returns the teams that parsed; `error` says what was wrong (file
// missing, not JSON, no "teams" array) when nothing could be read.
std::vector<TeamLook> LoadTeamLooks(const std::string& path, std::string* error = nullptr);
std::vector<TeamLook> ParseTeamLooks(std::string_view json, std::string* error = nullptr);
// The team table's path and other files in the data folder (engine::AssetDir).
std::string TeamTablePath();
std::string AssetPath(std::string_view file);

}  // namespace game
