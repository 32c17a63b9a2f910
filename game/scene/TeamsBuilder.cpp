// The team and footballer records from teams.json. Values are taken as authored: a look
// index out of range is reported here and by the developer panel's database check, and
// left for the readers to guard; a missing or mistyped field reads as its default. Every
// line names the key's path (teams[3] (Aland).players[2].PlayerNumber).
#include "game/scene/TeamsBuilder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/DataFile.h"
#include "engine/data/DataReader.h"
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"
#include "game/look/TeamLook.h"
#include "game/look/TextureGen.h"

namespace game {

namespace {

using nlohmann::json;

constexpr const char* kLogoPrefix = "logo/";
// Far more than a squad or a table holds; longer lists are damage, read only this far so
// a huge list cannot make the scene build run out of memory.
constexpr size_t kMaxSquad = 64;
constexpr size_t kMaxTeams = 64;

using Need = engine::DataReader::Need;

// Keeps the authored value; says so when it lies outside 0..max (the drawing guards it).
void LookIndex(const engine::DataReader& r, const char* key, int32_t& out, int32_t max) {
  out = r.Int(key, out, INT32_MIN, INT32_MAX, Need::Required);
  if (out < 0 || out > max)
    r.Note(key, std::to_string(out) + " is outside 0.." + std::to_string(max) + " (kept)");
}

void ReadPlayer(const engine::DataReader& r, PlayerDataObject& p) {
  p.PlayerName = r.String("PlayerName", p.PlayerName, Need::Required);
  p.PlayerNumber = r.Int("PlayerNumber", p.PlayerNumber, INT32_MIN, INT32_MAX, Need::Required);
  p.PlayerPosition = r.String("PlayerPosition", p.PlayerPosition, Need::Required);
  p.IsLeftHanded = r.Bool("IsLeftHanded", p.IsLeftHanded, Need::Required);
  LookIndex(r, "PlayerSkinColor", p.PlayerSkinColor, kMaxSkinColor);
  LookIndex(r, "PlayerEyesColor", p.PlayerEyesColor, kMaxEyesColor);
  LookIndex(r, "PlayerHairType", p.PlayerHairType, kMaxHairType);
  LookIndex(r, "PlayerHairColor", p.PlayerHairColor, kMaxHairColor);
  int32_t* skills[] = {&p.PlayerControl, &p.PlayerDribble,   &p.PlayerMarking,   &p.PlayerSpeed,
                       &p.PlayerStamina, &p.PlayerShotPower, &p.PlayerFinishing, &p.PlayerGoalkeeping};
  const char* names[] = {"PlayerControl", "PlayerDribble",   "PlayerMarking",   "PlayerSpeed",
                         "PlayerStamina", "PlayerShotPower", "PlayerFinishing", "PlayerGoalkeeping"};
  for (size_t i = 0; i < std::size(skills); ++i)
    *skills[i] = r.Int(names[i], *skills[i], INT32_MIN, INT32_MAX, Need::Required);
}

bool SameKit(const game::KitLook& a, const game::KitLook& b) {
  return a.shirt == b.shirt && a.shirt2 == b.shirt2 && a.pattern == b.pattern && a.shorts == b.shorts &&
         a.socks == b.socks && a.number == b.number;
}

// Drawn kits by texture name, kept for the process: a scene rebuild (the game's restart,
// the next match of a run, tests) reuses them instead of drawing 64 textures again. A
// changed look under the same name is drawn afresh.
engine::TexturePtr KitTexture(const game::KitLook& kit, const std::string& name, bool draw) {
  if (!draw) {
    auto tex = std::make_shared<engine::Texture>(1, 1, name);
    tex->Fill(kit.shirt);
    return tex;
  }
  struct Drawn {
    game::KitLook look;
    engine::TexturePtr texture;
  };
  static std::unordered_map<std::string, Drawn> cache;
  auto it = cache.find(name);
  if (it != cache.end() && SameKit(it->second.look, kit)) return it->second.texture;
  // Drawn when first worn or looked at: a window's game plays two of the 32 teams.
  engine::TexturePtr tex =
      engine::Texture::Deferred(game::texgen::kKitSize, game::texgen::kKitSize, name, [kit, name](engine::Texture& t) {
        const engine::TexturePtr drawn = game::texgen::Kit(kit, name);
        std::copy(drawn->pixels().begin(), drawn->pixels().end(), t.data());
      });
  cache[name] = Drawn{kit, tex};
  return tex;
}

// A teams file as parsed once: the document, and the looks with the log lines their
// parse wrote (given again on every build, so each build reports as the first did).
struct ParsedTeams {
  json doc;
  std::vector<game::TeamLook> looks;
  std::vector<std::string> lookLines;
};

void ReadLooks(ParsedTeams& parsed, std::string_view text) {
  engine::Log::Capture capture;
  parsed.looks = game::ParseTeamLooks(text);
  parsed.lookLines = capture.Lines();
}

bool ListsTeams(const json& doc) {
  if (doc.is_discarded() || !doc.is_object()) return false;
  auto it = doc.find("teams");
  return it != doc.end() && it->is_array();
}

std::shared_ptr<const ParsedTeams> Parse(std::string_view text) {
  auto parsed = std::make_shared<ParsedTeams>();
  std::string why;
  if (!engine::ParseDataJson(text, parsed->doc, why)) parsed->doc = json(json::value_t::discarded);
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
  const std::vector<game::TeamLook>& looks = parsed.looks;

  engine::DataLog log("teams.json");
  const engine::DataReader teams(*teamsIt, log, "teams");
  if (teams.Size() > kMaxTeams)
    teams.Note(std::to_string(teams.Size()) + " teams, only the first " + std::to_string(kMaxTeams) + " are read");
  for (size_t t = 0; t < std::min(teams.Size(), kMaxTeams); ++t) {
    const engine::DataReader entry = teams.At(t);
    if (!entry.IsObject()) {
      entry.Note("is not an object (skipped)");
      continue;
    }
    std::string id = entry.String("id", std::string(), Need::Required);
    if (id.empty()) id = "Team" + std::to_string(t);
    // Texts of the language choice reach a team through its object's name: it must be unique.
    for (const TeamDataObject* other : out.teams)
      if (other->gameObject->name == id) entry.Note("id \"" + id + "\" repeats an earlier team");
    const engine::DataReader r(entry.node(), log, entry.path() + " (" + id + ")");

    engine::GameObject* teamObj = scene.CreateObject(id, out.parent);
    auto* team = teamObj->AddComponent<TeamDataObject>();
    team->TeamName = r.String("name", id, Need::Required);
    team->TeamLogo = kLogoPrefix + id;
    team->PlayerCaptainID = r.Int("captain", team->PlayerCaptainID, INT32_MIN, INT32_MAX, Need::Required);
    const game::TeamLook* look = nullptr;
    for (const game::TeamLook& l : looks)
      if (l.id == id) look = &l;
    if (!look) r.Note("no kits (plain white used)");
    const game::KitLook plain;
    team->TeamJerseyHomeSprite = KitTexture(look ? look->home : plain, "kit/" + id + "/home", options.drawKitTextures);
    team->TeamJerseyAwaySprite = KitTexture(look ? look->away : plain, "kit/" + id + "/away", options.drawKitTextures);
    team->TeamJerseyGoalkeeperSprite =
        KitTexture(look ? look->goalkeeper : plain, "kit/" + id + "/goalkeeper", options.drawKitTextures);

    const engine::DataReader players = r.Child("players");
    if (!players.IsArray()) r.Note("no \"players\" list");
    // More than a squad is damage: the extra entries are left out, not built.
    const size_t count = std::min(players.Size(), kMaxSquad);
    if (players.Size() > kMaxSquad)
      players.Note(std::to_string(players.Size()) + " footballers, only the first " + std::to_string(kMaxSquad) +
                   " are read");
    for (size_t i = 0; i < count; ++i) {
      const engine::DataReader pj = players.At(i);
      engine::GameObject* pObj = scene.CreateObject("Player" + std::to_string(i), teamObj);
      auto* player = pObj->AddComponent<PlayerDataObject>();
      team->TeamPlayers.push_back(player);
      if (pj.IsObject())
        ReadPlayer(pj, *player);
      else
        pj.Note("is not an object (defaults used)");
    }
    if (count < static_cast<size_t>(kShownPlayers))
      r.Note(std::to_string(count) + " footballers, a side needs " + std::to_string(kShownPlayers));
    if (team->PlayerCaptainID < 0 || static_cast<size_t>(team->PlayerCaptainID) >= count ||
        team->PlayerCaptainID >= kShownPlayers) {
      r.Note("captain " + std::to_string(team->PlayerCaptainID) + " is not one of the first " +
             std::to_string(kShownPlayers) + " footballers (0 used)");
      team->PlayerCaptainID = 0;
    }
    out.teams.push_back(team);
  }
  out.errors.insert(out.errors.end(), log.lines().begin(), log.lines().end());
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

std::shared_ptr<const ParsedTeams> CachedParse(const std::string& path, const std::string& bytes) {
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
  auto parsed = Parse(bytes);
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
  engine::DataFileRead file = engine::ReadDataFile(path);
  if (!file.ok()) {
    TeamsBuild out;
    out.parent = scene.CreateObject(kTeamDataParentName);
    out.errors.push_back("cannot read " + path);
    engine::Log::Write("teams: " + path + " " + file.error);
    return out;
  }
  return BuildFromParsed(scene, *CachedParse(path, file.bytes), options);
}

}  // namespace game
