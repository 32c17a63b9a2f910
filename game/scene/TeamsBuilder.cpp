// The team and footballer records from teams.json. Values are taken as authored: a look
// index out of range is reported here and by the developer panel's database check, and
// left for the readers to guard; a missing or mistyped field reads as its default.
#include "game/scene/TeamsBuilder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/TeamLook.h"
#include "engine/render/TextureGen.h"
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"

namespace game {

namespace {

using nlohmann::json;

constexpr const char* kLogoPrefix = "logo/";

class Reader {
 public:
  Reader(const json& obj, std::string where, std::vector<std::string>& errors)
      : obj_(obj), where_(std::move(where)), errors_(errors) {}

  void Int(const char* key, int32_t& out) {
    const json* v = Field(key);
    if (!v) return;
    if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX) {
      errors_.push_back(where_ + ": \"" + key + "\" is not an integer");
      return;
    }
    out = static_cast<int32_t>(v->get<int64_t>());
  }
  void Bool(const char* key, bool& out) {
    const json* v = Field(key);
    if (!v) return;
    if (!v->is_boolean()) {
      errors_.push_back(where_ + ": \"" + key + "\" is not true or false");
      return;
    }
    out = v->get<bool>();
  }
  void String(const char* key, std::string& out) {
    const json* v = Field(key);
    if (!v) return;
    if (!v->is_string()) {
      errors_.push_back(where_ + ": \"" + key + "\" is not a text");
      return;
    }
    out = v->get<std::string>();
  }
  // Keeps the authored value; says so when it lies outside 0..max.
  void LookIndex(const char* key, int32_t& out, int32_t max) {
    Int(key, out);
    if (out < 0 || out > max)
      errors_.push_back(where_ + ": \"" + key + "\" " + std::to_string(out) + " is outside 0.." + std::to_string(max));
  }

 private:
  const json* Field(const char* key) {
    auto it = obj_.find(key);
    if (it == obj_.end()) {
      errors_.push_back(where_ + ": no \"" + key + "\"");
      return nullptr;
    }
    return &*it;
  }
  const json& obj_;
  std::string where_;
  std::vector<std::string>& errors_;
};

void ReadPlayer(const json& j, PlayerDataObject& p, const std::string& where, std::vector<std::string>& errors) {
  Reader r(j, where, errors);
  r.String("PlayerName", p.PlayerName);
  r.Int("PlayerNumber", p.PlayerNumber);
  r.String("PlayerPosition", p.PlayerPosition);
  r.Bool("IsLeftHanded", p.IsLeftHanded);
  r.LookIndex("PlayerSkinColor", p.PlayerSkinColor, kMaxSkinColor);
  r.LookIndex("PlayerEyesColor", p.PlayerEyesColor, kMaxEyesColor);
  r.LookIndex("PlayerHairType", p.PlayerHairType, kMaxHairType);
  r.LookIndex("PlayerHairColor", p.PlayerHairColor, kMaxHairColor);
  r.Int("PlayerControl", p.PlayerControl);
  r.Int("PlayerDribble", p.PlayerDribble);
  r.Int("PlayerMarking", p.PlayerMarking);
  r.Int("PlayerSpeed", p.PlayerSpeed);
  r.Int("PlayerStamina", p.PlayerStamina);
  r.Int("PlayerShotPower", p.PlayerShotPower);
  r.Int("PlayerFinishing", p.PlayerFinishing);
  r.Int("PlayerGoalkeeping", p.PlayerGoalkeeping);
}

bool SameKit(const engine::KitLook& a, const engine::KitLook& b) {
  return a.shirt == b.shirt && a.shirt2 == b.shirt2 && a.pattern == b.pattern && a.shorts == b.shorts &&
         a.socks == b.socks && a.number == b.number;
}

// Drawn kits by texture name, kept for the process: a scene rebuild (the game's restart,
// the next match of a run, tests) reuses them instead of drawing 64 textures again. A
// changed look under the same name is drawn afresh.
engine::TexturePtr KitTexture(const engine::KitLook& kit, const std::string& name, bool draw) {
  if (!draw) {
    auto tex = std::make_shared<engine::Texture>(1, 1, name);
    tex->Fill(kit.shirt);
    return tex;
  }
  struct Drawn {
    engine::KitLook look;
    engine::TexturePtr texture;
  };
  static std::unordered_map<std::string, Drawn> cache;
  auto it = cache.find(name);
  if (it != cache.end() && SameKit(it->second.look, kit)) return it->second.texture;
  engine::TexturePtr tex = engine::texgen::Kit(kit, name);
  cache[name] = Drawn{kit, tex};
  return tex;
}

// A teams file as parsed once: the document, and the looks with the log lines their
// parse wrote (given again on every build, so each build reports as the first did).
struct ParsedTeams {
  json doc;
  std::vector<engine::TeamLook> looks;
  std::vector<std::string> lookLines;
};

void ReadLooks(ParsedTeams& parsed, std::string_view text) {
  engine::Log::Capture capture;
  parsed.looks = engine::ParseTeamLooks(text);
  parsed.lookLines = capture.Lines();
}

bool ListsTeams(const json& doc) {
  if (doc.is_discarded() || !doc.is_object()) return false;
  auto it = doc.find("teams");
  return it != doc.end() && it->is_array();
}

std::shared_ptr<const ParsedTeams> Parse(std::string_view text) {
  auto parsed = std::make_shared<ParsedTeams>();
  parsed->doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (ListsTeams(parsed->doc)) ReadLooks(*parsed, text);  // as the build reads them: only for a team list
  return parsed;
}

TeamsBuild BuildFromParsed(engine::Scene& scene, const ParsedTeams& parsed, const TeamsBuildOptions& options) {
  TeamsBuild out;
  out.parent = scene.CreateObject(kTeamDataParentName);
  const json& doc = parsed.doc;
  if (doc.is_discarded() || !doc.is_object()) {
    out.errors.push_back("teams.json is not JSON");
    return out;
  }
  auto teamsIt = doc.find("teams");
  if (teamsIt == doc.end() || !teamsIt->is_array()) {
    out.errors.push_back("teams.json has no \"teams\" list");
    return out;
  }
  // Kits and flags are read by the look loader; its own log lines name bad colours.
  for (const std::string& line : parsed.lookLines) engine::Log::Write(line);
  const std::vector<engine::TeamLook>& looks = parsed.looks;

  const json& teams = *teamsIt;
  for (size_t t = 0; t < teams.size(); ++t) {
    const json& tj = teams[t];
    std::string where = "team " + std::to_string(t);
    if (!tj.is_object()) {
      out.errors.push_back(where + " is not an object (skipped)");
      continue;
    }
    std::string id;
    Reader tr(tj, where, out.errors);
    tr.String("id", id);
    if (id.empty()) id = "Team" + std::to_string(t);
    // Texts of the language choice reach a team through its object's name: it must be unique.
    for (const TeamDataObject* other : out.teams)
      if (other->gameObject->name == id) out.errors.push_back(where + ": id \"" + id + "\" repeats an earlier team");
    where += " (" + id + ")";
    Reader r(tj, where, out.errors);

    engine::GameObject* teamObj = scene.CreateObject(id, out.parent);
    auto* team = teamObj->AddComponent<TeamDataObject>();
    team->TeamName = id;
    r.String("name", team->TeamName);
    team->TeamLogo = kLogoPrefix + id;
    r.Int("captain", team->PlayerCaptainID);
    const engine::TeamLook* look = nullptr;
    for (const engine::TeamLook& l : looks)
      if (l.id == id) look = &l;
    if (!look) out.errors.push_back(where + ": no kits (plain white used)");
    const engine::KitLook plain;
    team->TeamJerseyHomeSprite = KitTexture(look ? look->home : plain, "kit/" + id + "/home", options.drawKitTextures);
    team->TeamJerseyAwaySprite = KitTexture(look ? look->away : plain, "kit/" + id + "/away", options.drawKitTextures);
    team->TeamJerseyGoalkeeperSprite =
        KitTexture(look ? look->goalkeeper : plain, "kit/" + id + "/goalkeeper", options.drawKitTextures);

    auto playersIt = tj.find("players");
    const bool hasPlayers = playersIt != tj.end() && playersIt->is_array();
    if (!hasPlayers) out.errors.push_back(where + ": no \"players\" list");
    const size_t count = hasPlayers ? playersIt->size() : 0;
    for (size_t i = 0; i < count; ++i) {
      const json& pj = (*playersIt)[i];
      const std::string pwhere = where + " footballer " + std::to_string(i);
      engine::GameObject* pObj = scene.CreateObject("Player" + std::to_string(i), teamObj);
      auto* player = pObj->AddComponent<PlayerDataObject>();
      team->TeamPlayers.push_back(player);
      if (pj.is_object())
        ReadPlayer(pj, *player, pwhere, out.errors);
      else
        out.errors.push_back(pwhere + " is not an object (defaults used)");
    }
    if (count < static_cast<size_t>(kShownPlayers))
      out.errors.push_back(where + ": " + std::to_string(count) + " footballers, a side needs " +
                           std::to_string(kShownPlayers));
    if (team->PlayerCaptainID < 0 || static_cast<size_t>(team->PlayerCaptainID) >= count ||
        team->PlayerCaptainID >= kShownPlayers) {
      out.errors.push_back(where + ": captain " + std::to_string(team->PlayerCaptainID) +
                           " is not one of the first " + std::to_string(kShownPlayers) + " footballers (0 used)");
      team->PlayerCaptainID = 0;
    }
    out.teams.push_back(team);
  }
  const size_t count = out.teams.size();
  const size_t needed = TournamentShapeFor(count) == TournamentShape::Cup ? kCupTeams : kLeagueMaxTeams;
  if (count != needed)
    out.errors.push_back(std::to_string(count) + " teams: the " +
                         (TournamentShapeFor(count) == TournamentShape::Cup ? "cup" : "league") + " needs exactly " +
                         std::to_string(needed));
  out.ok = out.errors.empty();
  return out;
}

// Teams files parsed in this process, by path. An entry stands while the file keeps its
// size and modification time; any change reads it again. Only parsed data is kept: every
// build makes its own objects.
struct CachedTeams {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  std::shared_ptr<const ParsedTeams> parsed;
};

std::shared_ptr<const ParsedTeams> CachedParse(const std::string& path, std::ifstream& in) {
  static std::mutex mutex;
  static std::map<std::string, CachedTeams> cache;
  std::error_code e1, e2;
  const std::uintmax_t size = std::filesystem::file_size(path, e1);
  const auto modified = std::filesystem::last_write_time(path, e2);
  const bool stamped = !e1 && !e2;
  if (stamped) {
    std::lock_guard lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.size == size && it->second.modified == modified) return it->second.parsed;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  auto parsed = Parse(ss.str());
  if (stamped) {
    std::lock_guard lock(mutex);
    cache[path] = CachedTeams{size, modified, parsed};
  }
  return parsed;
}

}  // namespace

TeamsBuild BuildTeamsFromJson(engine::Scene& scene, std::string_view text, const TeamsBuildOptions& options) {
  return BuildFromParsed(scene, *Parse(text), options);
}

TeamsBuild BuildTeams(engine::Scene& scene, const std::string& path, const TeamsBuildOptions& options) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    TeamsBuild out;
    out.parent = scene.CreateObject(kTeamDataParentName);
    out.errors.push_back("cannot read " + path);
    return out;
  }
  return BuildFromParsed(scene, *CachedParse(path, in), options);
}

}  // namespace game
