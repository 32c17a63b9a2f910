/*
 * Reads a JSON table of teams into TeamLook records. LoadTeamLooks reads the whole file and hands
 * its text to ParseTeamLooks, which walks the teams array and passes each team's flag and kits to
 * ParseFlag and ParseKit. Those two start from default looks and overwrite what parses, so a bad
 * colour costs that colour and not the team. The `where` string handed down tells the log which
 * team a message is about.
 */
#include "engine/render/TeamLook.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {
using nlohmann::json;

// An absent key falls back silently, since keys are optional; a value that is present but is not a
// hex colour string also falls back, and is logged.
Rgba8 ColorOf(const json& j, const char* key, Rgba8 fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  Rgba8 c;
  if (!it->is_string() || !ParseHexColor(it->get<std::string>(), c)) {
    Log::Write("teams: bad colour for \"" + std::string(key) + "\" in " + where);
    return fallback;
  }
  return c;
}

float Num(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

KitLook ParseKit(const json& j, const std::string& where) {
  KitLook k;
  if (!j.is_object()) {
    Log::Write("teams: missing kit " + where);
    return k;
  }
  k.shirt = ColorOf(j, "shirt", k.shirt, where);
  // Falls back to the shirt colour just parsed, so shirt must be read first: a kit giving only
  // shirt "#ff0000" gets a red shirt2 as well, not the default.
  k.shirt2 = ColorOf(j, "shirt2", k.shirt, where);
  k.shorts = ColorOf(j, "shorts", k.shorts, where);
  k.socks = ColorOf(j, "socks", k.socks, where);
  k.number = ColorOf(j, "number", k.number, where);
  std::string p = j.value("pattern", std::string("plain"));
  if (p == "plain") k.pattern = KitLook::Pattern::Plain;
  else if (p == "stripes") k.pattern = KitLook::Pattern::Stripes;
  else if (p == "hoops") k.pattern = KitLook::Pattern::Hoops;
  else if (p == "halves") k.pattern = KitLook::Pattern::Halves;
  else if (p == "sash") k.pattern = KitLook::Pattern::Sash;
  else if (p == "checker") k.pattern = KitLook::Pattern::Checker;
  else Log::Write("teams: unknown kit pattern \"" + p + "\" in " + where);
  return k;
}

FlagLook ParseFlag(const json& j, const std::string& where) {
  FlagLook f;
  if (!j.is_object()) {
    Log::Write("teams: missing flag for " + where);
    return f;
  }
  f.field = ColorOf(j, "field", f.field, where);
  if (auto s = j.find("stripes"); s != j.end() && s->is_object()) {
    f.vertical = s->value("direction", std::string("horizontal")) == "vertical";
    if (auto cs = s->find("colors"); cs != s->end() && cs->is_array())
      for (const auto& c : *cs) {
        Rgba8 col;
        if (c.is_string() && ParseHexColor(c.get<std::string>(), col)) f.stripes.push_back(col);
        else Log::Write("teams: bad stripe colour in " + where);
      }
    if (auto rs = s->find("ratios"); rs != s->end() && rs->is_array())
      for (const auto& r : *rs) f.ratios.push_back(r.is_number() ? std::max(0.f, r.get<float>()) : 1.f);
    // Ratios pair with stripes by position, so a count mismatch, including one caused by a stripe
    // dropped above, makes all stripes equal: three stripes with ratios [1, 2] get 1, 1, 1.
    if (f.ratios.size() != f.stripes.size()) f.ratios.assign(f.stripes.size(), 1.f);
  }
  if (auto es = j.find("emblems"); es != j.end() && es->is_array())
    for (const auto& e : *es) {
      if (!e.is_object()) continue;
      FlagEmblem m;
      m.type = e.value("type", std::string());
      m.x = Num(e, "x", m.x);
      m.y = Num(e, "y", m.y);
      m.w = Num(e, "w", 0.f);
      m.h = Num(e, "h", 0.f);
      m.r = Num(e, "r", 0.f);
      m.width = Num(e, "width", 0.f);
      m.length = Num(e, "length", 0.f);
      m.inner = Num(e, "inner", 0.f);
      m.offset = Num(e, "offset", 0.f);
      m.size = Num(e, "size", 0.f);
      m.angle = Num(e, "angle", 0.f);
      m.rotation = Num(e, "rotation", 0.f);
      // The points key may hold a number or an array. An array is not a number, so this yields 5
      // and the coordinate pairs go to polygon further down.
      m.points = static_cast<int>(Num(e, "points", 5.f));
      m.rays = static_cast<int>(Num(e, "rays", 16.f));
      m.rows = static_cast<int>(Num(e, "rows", 0.f));
      m.cols = static_cast<int>(Num(e, "cols", 0.f));
      m.color = ColorOf(e, "color", m.color, where);
      // The key's presence alone turns the border on; an unreadable colour keeps the default one.
      if (e.contains("border")) {
        m.hasBorder = true;
        m.border = ColorOf(e, "border", m.border, where);
      }
      if (auto cs = e.find("colors"); cs != e.end() && cs->is_array())
        for (const auto& c : *cs) {
          Rgba8 col;
          if (c.is_string() && ParseHexColor(c.get<std::string>(), col)) m.colors.push_back(col);
        }
      if (auto ps = e.find("points"); ps != e.end() && ps->is_array())
        for (const auto& p : *ps)
          if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            m.polygon.push_back({p[0].get<float>(), p[1].get<float>()});
      if (auto bs = e.find("bars"); bs != e.end() && bs->is_array())
        for (const auto& b : *bs) m.bars.push_back(b.is_number() ? b.get<int>() : 1);
      f.emblems.push_back(std::move(m));
    }
  return f;
}
}  // namespace

std::vector<TeamLook> ParseTeamLooks(std::string_view text, std::string* error) {
  std::vector<TeamLook> out;
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not valid JSON";
    return out;
  }
  auto teams = doc.find("teams");
  if (!doc.is_object() || teams == doc.end() || !teams->is_array()) {
    if (error) *error = "no \"teams\" array";
    return out;
  }
  for (const auto& t : *teams) {
    if (!t.is_object()) continue;
    TeamLook look;
    look.id = t.value("id", std::string());
    look.name = t.value("name", look.id);
    if (look.id.empty()) {
      Log::Write("teams: a team without an id is skipped");
      continue;
    }
    look.flag = ParseFlag(t.value("flag", json()), look.id);
    // Missing kits become an empty object, so each lookup below yields null, which ParseKit logs
    // and answers with the default kit.
    json kits = t.value("kits", json::object());
    look.home = ParseKit(kits.value("home", json()), look.id + " home");
    look.away = ParseKit(kits.value("away", json()), look.id + " away");
    look.goalkeeper = ParseKit(kits.value("goalkeeper", json()), look.id + " goalkeeper");
    out.push_back(std::move(look));
  }
  // This also covers an empty teams array. Skipped entries leave error untouched as long as one
  // team was read.
  if (out.empty() && error) *error = "no team could be read";
  return out;
}

std::vector<TeamLook> LoadTeamLooks(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseTeamLooks(ss.str(), error);
}

std::string AssetPath(std::string_view file) {
  const char* env = std::getenv("MATCHDAY_ASSETS");
  // An unset or empty variable falls back to the directory fixed at build time.
  std::string dir = env && *env ? env : MATCHDAY_ASSET_DIR;
  return dir + "/" + std::string(file);
}

std::string TeamTablePath() { return AssetPath("teams.json"); }

}  // namespace engine
