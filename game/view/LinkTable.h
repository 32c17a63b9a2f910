// The web addresses the game's link buttons open, by name ("privacy", "rate", "more", and
// any an OpenLink button names), read from assets/links.json: {"links": {"name": "url"}}.
// One place for every address; the device's opener refuses anything but http and https.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class LinkTable {
 public:
  std::map<std::string, std::string, std::less<>> links;
  std::vector<std::string> errors;

  static LinkTable Load(const std::string& path);
  static LinkTable Parse(std::string_view json, std::string_view source);
  static std::string Path();  // <assets>/links.json
  // The address for `name`, "" (which opens nothing) when the file has none.
  std::string Address(std::string_view name) const;
};

}  // namespace game
