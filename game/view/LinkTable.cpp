/*
 * Reads named web addresses from JSON into a map and collects problems as text instead of failing.
 * Load reads the file, hands its text to Parse and logs the collected errors; Address then answers
 * lookups.
 */
#include "game/view/LinkTable.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/scene/MatchScene.h"

namespace game {

std::string LinkTable::Path() { return AssetDir() + "/links.json"; }

LinkTable LinkTable::Parse(std::string_view text, std::string_view source) {
  LinkTable t;
  const std::string src(source);
  // The last argument turns exceptions off, so malformed text yields a discarded value, which the
  // check below turns into an error entry.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  auto links = doc.is_object() ? doc.find("links") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || links == doc.end() || !links->is_object()) {
    t.errors.push_back(src + ": must be {\"links\": {\"name\": \"address\", ...}}");
    return t;
  }
  for (auto it = links->begin(); it != links->end(); ++it) {
    if (!it->is_string()) {
      t.errors.push_back(src + ": link \"" + it.key() + "\" must be a string");
      // A bad entry is reported and skipped; the other links are still kept.
      continue;
    }
    const std::string url = it->get<std::string>();
    // Only web pages open; an address the opener would refuse is a fault of the file.
    if (!engine::Device::IsOpenableURL(url)) {
      t.errors.push_back(src + ": link \"" + it.key() + "\" is not an http or https address; it opens nothing");
      continue;
    }
    t.links[it.key()] = url;
  }
  return t;
}

LinkTable LinkTable::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  LinkTable t;
  if (!in) {
    // An unreadable file still returns a usable table, with no links and this one error.
    t.errors.push_back(path + ": cannot be read; link buttons open nothing");
  } else {
    std::ostringstream ss;
    ss << in.rdbuf();
    t = Parse(ss.str(), path);
  }
  for (const std::string& e : t.errors) engine::Log::Write("links: " + e);
  return t;
}

std::string LinkTable::Address(std::string_view name) const {
  // The map's transparent comparator allows the search by string_view without building a string.
  auto it = links.find(name);
  return it == links.end() ? std::string() : it->second;
}

}  // namespace game
