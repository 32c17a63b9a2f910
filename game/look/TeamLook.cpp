/*
 * Turns the JSON team table into flag and kit descriptions. LoadTeamLooks reads the file and hands
 * its bytes to ParseTeamLooks, which walks the teams and calls ParseFlag and ParseKit for each one
 * it keeps. The readers all lead back to one DataLog, so notes about bad values collect there and
 * are written together once the walk is done. The error text is set only when no team at all comes
 * back; smaller damage costs a default value or a dropped entry.
 */
#include "game/look/TeamLook.h"

#include <cstdlib>

#include "engine/core/AssetDir.h"
#include "engine/core/Log.h"
#include "engine/data/DataFile.h"
#include "engine/data/DataReader.h"

namespace game {

using namespace engine;
namespace {

// An absent key takes the fallback silently, while a present but unusable value also leaves a
// note. The string check comes before get, because nlohmann::json throws when a value of another
// type is asked for as a string.
Rgba8 ColorOf(const DataReader& j, const char* key, Rgba8 fallback) {
  if (!j.Has(key)) return fallback;
  Rgba8 c;
  std::string text;
  if (!j.Child(key).IsString() || !ParseHexColor(text = j.node()[key].get<std::string>(), c)) {
    j.Note(key, "bad colour (\"#rrggbb\" expected), default used");
    return fallback;
  }
  return c;
}

KitLook::Pattern PatternOf(const DataReader& j) {
  struct Named {
    const char* name;
    KitLook::Pattern pattern;
  };
  // Names match exactly, so "Stripes" with a capital ends up plain. A new pattern needs a row here
  // and a case in texgen::Kit.
  static constexpr Named kPatterns[] = {{"plain", KitLook::Pattern::Plain},   {"stripes", KitLook::Pattern::Stripes},
                                        {"hoops", KitLook::Pattern::Hoops},   {"halves", KitLook::Pattern::Halves},
                                        {"sash", KitLook::Pattern::Sash},     {"checker", KitLook::Pattern::Checker}};
  const std::string p = j.String("pattern", "plain");
  for (const Named& n : kPatterns)
    if (p == n.name) return n.pattern;
  j.Note("pattern", "unknown kit pattern \"" + p + "\", plain used");
  return KitLook::Pattern::Plain;
}

KitLook ParseKit(const DataReader& j) {
  KitLook k;
  if (!j.IsObject()) {
    j.Note("missing kit (plain white used)");
    return k;
  }
  k.shirt = ColorOf(j, "shirt", k.shirt);
  // The fallback is the shirt colour just read, so the shirt must be parsed first. A red shirt
  // with pattern "stripes" and no shirt2 gets red stripes on red, not white ones.
  k.shirt2 = ColorOf(j, "shirt2", k.shirt);
  k.shorts = ColorOf(j, "shorts", k.shorts);
  k.socks = ColorOf(j, "socks", k.socks);
  k.number = ColorOf(j, "number", k.number);
  k.pattern = PatternOf(j);
  return k;
}

// A list longer than any flag needs is damage: only its first `max` entries are read.
void NoteCut(const DataReader& list, size_t max) {
  if (list.Size() > max)
    list.Note(std::to_string(list.Size()) + " entries, only the first " + std::to_string(max) + " are read");
}

// Colours listed under `key`; bad entries are reported and left out.
std::vector<Rgba8> ColorList(const DataReader& j, const char* key, size_t max) {
  std::vector<Rgba8> out;
  const DataReader list = j.Child(key);
  if (j.Has(key) && !list.IsArray()) list.Note("is not a list of colours");
  NoteCut(list, max);
  for (size_t i = 0; i < list.Size() && out.size() < max; ++i) {
    std::string text;
    Rgba8 col;
    const DataReader c = list.At(i);
    if (c.AsString(text) && ParseHexColor(text, col)) out.push_back(col);
    else if (c.IsString()) c.Note("bad colour");
  }
  return out;
}

FlagEmblem ParseEmblem(const DataReader& e) {
  FlagEmblem m;
  m.type = e.String("type", std::string());
  m.x = e.Float("x", m.x, -kMaxFlagUnits, kMaxFlagUnits);
  m.y = e.Float("y", m.y, -kMaxFlagUnits, kMaxFlagUnits);
  // Sizes default to zero, unlike x and y, which default to the middle of the flag. An emblem that
  // omits a size its type needs therefore covers next to nothing.
  m.w = e.Float("w", 0.f, 0.f, kMaxFlagUnits);
  m.h = e.Float("h", 0.f, 0.f, kMaxFlagUnits);
  m.r = e.Float("r", 0.f, 0.f, kMaxFlagUnits);
  m.width = e.Float("width", 0.f, 0.f, kMaxFlagUnits);
  m.length = e.Float("length", 0.f, 0.f, kMaxFlagUnits);
  m.inner = e.Float("inner", 0.f, 0.f, kMaxFlagUnits);
  m.offset = e.Float("offset", 0.f, -kMaxFlagUnits, kMaxFlagUnits);
  m.size = e.Float("size", 0.f, 0.f, kMaxFlagUnits);
  m.angle = e.Float("angle", 0.f, -3600.f, 3600.f);
  m.rotation = e.Float("rotation", 0.f, -3600.f, 3600.f);
  // "points" is a count for stars and a list of corners for polygons.
  if (!e.Child("points").IsArray()) m.points = e.Int("points", 5, 2, kMaxEmblemCount);
  m.rays = e.Int("rays", 16, 1, kMaxEmblemCount);
  // The upper limits also bound memory: EmblemSampler allocates one entry per grid cell, so at
  // most 64 × 64 = 4096.
  m.rows = e.Int("rows", 0, 0, kMaxEmblemCount);
  m.cols = e.Int("cols", 0, 0, kMaxEmblemCount);
  m.color = ColorOf(e, "color", m.color);
  // The key alone switches the border on, so a bad colour still gives a border, in the default
  // colour. Only the checker emblem draws it.
  if (e.Has("border")) {
    m.hasBorder = true;
    m.border = ColorOf(e, "border", m.border);
  }
  m.colors = ColorList(e, "colors", kMaxEmblemCount);
  // A corner left out joins its two neighbours directly. With fewer than three corners left,
  // EmblemSampler draws no polygon.
  const DataReader ps = e.Child("points");
  NoteCut(ps, kMaxEmblemCount);
  for (size_t i = 0; i < ps.Size() && m.polygon.size() < kMaxEmblemCount; ++i) {
    const DataReader p = ps.At(i);
    if (p.Size() == 2 && p.At(0).IsNumber() && p.At(1).IsNumber())
      m.polygon.push_back({p.At(0).AsFloat(0.f, -kMaxFlagUnits, kMaxFlagUnits),
                           p.At(1).AsFloat(0.f, -kMaxFlagUnits, kMaxFlagUnits)});
    else
      p.Note("a corner is two numbers (left out)");
  }
  // One entry per trigram bar, top bar first before rotation: zero breaks the bar in the middle,
  // any other value leaves it whole.
  const DataReader bs = e.Child("bars");
  NoteCut(bs, kMaxEmblemCount);
  for (size_t i = 0; i < bs.Size() && m.bars.size() < kMaxEmblemCount; ++i) m.bars.push_back(bs.At(i).AsInt(1, 0, 64));
  return m;
}

FlagLook ParseFlag(const DataReader& j) {
  FlagLook f;
  if (!j.IsObject()) {
    j.Note("missing flag (plain white used)");
    return f;
  }
  f.field = ColorOf(j, "field", f.field);
  if (const DataReader s = j.Child("stripes"); s.IsObject()) {
    f.vertical = s.String("direction", "horizontal") == "vertical";
    f.stripes = ColorList(s, "colors", kMaxEmblemCount);
    const DataReader rs = s.Child("ratios");
    NoteCut(rs, kMaxEmblemCount);
    for (size_t i = 0; i < rs.Size() && f.ratios.size() < kMaxEmblemCount; ++i)
      f.ratios.push_back(rs.At(i).AsFloat(1.f, 0.f, 1000.f));
    // texgen::Flag indexes the ratios by stripe, so both lists must end up equally long. Three
    // colours of which one is bad, with ratios 1, 2, 1, leave two stripes against three ratios,
    // and both stripes then get weight 1.
    if (f.ratios.size() != f.stripes.size()) {
      if (s.Has("ratios")) rs.Note("not one ratio per stripe colour (equal stripes used)");
      f.ratios.assign(f.stripes.size(), 1.f);
    }
  }
  const DataReader es = j.Child("emblems");
  NoteCut(es, kMaxEmblemCount);
  for (size_t i = 0; i < es.Size() && f.emblems.size() < kMaxEmblemCount; ++i) {
    if (const DataReader e = es.At(i); e.IsObject()) f.emblems.push_back(ParseEmblem(e));
    else e.Note("is not an object (left out)");
  }
  return f;
}
}  // namespace

std::vector<TeamLook> ParseTeamLooks(std::string_view text, std::string* error) {
  std::vector<TeamLook> out;
  nlohmann::json doc;
  std::string why;
  if (!ParseDataJson(text, doc, why)) {
    if (error) *error = why;
    return out;
  }
  DataLog log("teams.json");
  const DataReader root(doc, log);
  const DataReader teams = root.Child("teams");
  if (!root.IsObject() || !teams.IsArray()) {
    if (error) *error = "no \"teams\" array";
    return out;
  }
  if (teams.Size() > kMaxTeamLooks)
    teams.Note(std::to_string(teams.Size()) + " teams, only the first " + std::to_string(kMaxTeamLooks) + " are read");
  // The limit counts positions in the list, so a skipped team still uses up one of them. Teams
  // sharing an id are all kept, in table order.
  for (size_t i = 0; i < teams.Size() && i < kMaxTeamLooks; ++i) {
    const DataReader t = teams.At(i);
    if (!t.IsObject()) continue;
    TeamLook look;
    look.id = t.String("id", std::string());
    look.name = t.String("name", look.id);
    // Tested before the flag and kits are parsed, so a rejected team adds no notes about its
    // colours.
    if (look.id.empty()) {
      t.Note("a team without an id is skipped");
      continue;
    }
    look.flag = ParseFlag(t.Child("flag"));
    // A missing "kits" key is not noted here. Each ParseKit call below then finds no object, notes
    // that itself and returns the default kit.
    const DataReader kits = t.Child("kits");
    if (t.Has("kits") && !kits.IsObject()) kits.Note("is not an object of kits");
    look.home = ParseKit(kits.Child("home"));
    look.away = ParseKit(kits.Child("away"));
    look.goalkeeper = ParseKit(kits.Child("goalkeeper"));
    out.push_back(std::move(look));
  }
  log.WriteToLog();
  // A partly damaged table leaves the error untouched, so a caller should judge success by whether
  // the returned list is empty.
  if (out.empty() && error) *error = "no team could be read";
  return out;
}

std::vector<TeamLook> LoadTeamLooks(const std::string& path, std::string* error) {
  DataFileRead file = ReadDataFile(path);
  if (!file.ok()) {
    if (error) *error = "cannot open " + path + " (" + file.error + ")";
    return {};
  }
  return ParseTeamLooks(file.bytes, error);
}

std::string AssetPath(std::string_view file) {
  return AssetFile(file);
}

std::string TeamTablePath() { return AssetPath("teams.json"); }

}  // namespace game
