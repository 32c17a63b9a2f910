// GameController: kits, dressing and poses. The team pickers' logos, the kit previews
// with their squad lists, the kit switches, dressing both sides for a match from the team
// records, and the line-up and photo poses. Every kit change is a texture swap on the
// side's shared material 0, so one swap re-dresses the whole side and its preview figure.
#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"
#include "game/kits/KitColours.h"
#include "game/look/TextureGen.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace game {

namespace {

// Three pickers of kTeamPickerSlots logos each: quick-match home, away, tournament.
constexpr int kPickers = 3;
// A league table shows only this many teams in each picker.
constexpr int kLeaguePickerTeams = 20;
constexpr const char* kPickerNameLabel = "Name";

// Layers of a footballer model's parts (see PlayerController).
constexpr int kLayerBody = 20;
constexpr int kLayerBoots = 21;
constexpr int kLayerHairParent = 23;

// Body renderer slots: 0 skin, 1 eyes, 2 kit, 3 eyebrows (hair colour).
constexpr size_t kSlotSkin = 0;
constexpr size_t kSlotEyes = 1;
constexpr size_t kSlotEyebrows = 3;

constexpr std::array<std::string_view, 3> kLineUpTriggers{"perfilado", "perfilado2", "perfilado3"};
constexpr int kAwayLineUpOffset = kRosterSize;  // away footballer j stands at spot j + 11

// Photo poses: camera views and the team-photo triggers by footballer.
constexpr int32_t kViewTeamPhoto = 5;
constexpr int32_t kViewTrophyPhoto = 3;
constexpr std::array<std::string_view, kRosterSize> kTeamPhotoTriggers{
    "perfilado",       "perfilado",       "perfilado",       "perfilado",
    "perfilado",       "perfilado",       "abaixado-direita", "abaixado-centro",
    "abaixado-centro", "abaixado-centro", "abaixado-esquerda"};
constexpr int kTrophyPhotoFirst = 5;
constexpr std::string_view kTrophyPhotoTrigger = "levantar-taca";

template <class T>
T* At(const std::vector<T*>& v, int index) {
  return index >= 0 && static_cast<size_t>(index) < v.size() ? v[static_cast<size_t>(index)] : nullptr;
}

const engine::MaterialPtr* MaterialAt(const std::vector<engine::MaterialPtr>& v, int index) {
  if (index < 0 || static_cast<size_t>(index) >= v.size() || !v[static_cast<size_t>(index)]) return nullptr;
  return &v[static_cast<size_t>(index)];
}

// Puts `worn` on material 0 and `other` on material 1 of a side.
void WearKit(std::array<engine::MaterialPtr, 2>& mats, const engine::TexturePtr& worn,
             const engine::TexturePtr& other) {
  if (mats[0]) mats[0]->mainTexture = worn;
  if (mats[1]) mats[1]->mainTexture = other;
}

// A spare or referee kit, drawn once per name and size: full textures beside full team
// kits, one-texel stand-ins beside stand-ins.
engine::TexturePtr SpareKitTexture(const game::KitLook& look, const std::string& name, bool full) {
  static std::map<std::pair<std::string, bool>, engine::TexturePtr> drawn;
  engine::TexturePtr& tex = drawn[{name, full}];
  if (!tex) {
    if (full) {
      tex = game::texgen::Kit(look, name);
    } else {
      tex = std::make_shared<engine::Texture>(1, 1, name);
      tex->Fill(look.shirt);
    }
  }
  return tex;
}

bool FullKit(const engine::TexturePtr& t) { return t && t->width() == game::texgen::kKitSize; }

engine::Rgba8 WornShirt(const engine::MaterialPtr& kit) {
  if (!kit) return {255, 255, 255, 255};
  return kit->mainTexture ? kits::ShirtColour(*kit->mainTexture) : kits::ShirtColour(*kit);
}

engine::GameObject* FindByLayer(engine::Transform& t, int layer) {
  if (t.gameObject->layer == layer) return t.gameObject;
  for (engine::Transform* c : t.children())
    if (engine::GameObject* g = FindByLayer(*c, layer)) return g;
  return nullptr;
}

void CollectHair(engine::Transform& t, std::vector<engine::Transform*>& out) {
  out.push_back(&t);
  for (engine::Transform* c : t.children()) CollectHair(*c, out);
}

// The parts dressing touches. A footballer resolves them when it is activated; one that
// has not been yet (dressed before the intro shows it) is resolved the same way here.
void ResolveParts(PlayerController& p) {
  engine::Transform& root = *p.transform;
  if (!p.BodyShapeObject) p.BodyShapeObject = FindByLayer(root, kLayerBody);
  if (!p.BootsShapeObject) p.BootsShapeObject = FindByLayer(root, kLayerBoots);
  if (!p.HairShapeObjectsParent) p.HairShapeObjectsParent = FindByLayer(root, kLayerHairParent);
  if (p.HairShapeObjects.empty() && p.HairShapeObjectsParent)
    CollectHair(p.HairShapeObjectsParent->transform, p.HairShapeObjects);
  if (!p.PlayerName) p.PlayerName = p.gameObject->GetComponentInChildren<engine::TextMesh>(true);
}

engine::Animator* AnimatorOf(PlayerController& p) {
  if (p.playerAnimator) return p.playerAnimator;
  return p.gameObject->GetComponentInChildren<engine::Animator>(true);
}

// Marks the footballer as posing, stands him on `spot` with his model turned to it, clears
// the stances that would take him out of the pose, and fires `trigger`.
void Pose(PlayerController& p, const engine::Transform* spot, std::string_view trigger) {
  p.IsCelebrating = true;
  engine::Animator* anim = AnimatorOf(p);
  if (spot) {
    p.transform->SetPosition(spot->position());
    if (anim) anim->gameObject->transform.SetRotation(spot->rotation());
  }
  if (!anim) return;
  anim->ResetTrigger("idle");
  anim->ResetTrigger("goalkeeper-idle");
  anim->SetTrigger(trigger);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Pickers and kit previews.

void GameController::UpdateButtonLogos() {
  const bool cup = IsCupConfiguration();
  const int teams = static_cast<int>(TeamDataObjects.size());
  for (int t = 0; t < kTeamPickerSlots; ++t) {
    // A league shows its 20 teams; a slot without a team would pick one that is not there.
    const bool shown = (cup || t < kLeaguePickerTeams) && t < teams;
    for (int p = 0; p < kPickers; ++p) {
      engine::Image* logo = At(ButtonLogoTeams, t + p * kTeamPickerSlots);
      if (!logo) continue;
      if (shown) {
        ApplyTeamLogo(logo, t);
        // A slot may name its team under the flag (flags alone are easy to mix up).
        if (engine::Transform* slot = logo->transform->parent())
          if (engine::GameObject* name = slot->gameObject->Find(kPickerNameLabel))
            if (auto* text = name->GetComponent<engine::Text>()) text->text = TeamDisplayName(t);
      } else if (engine::Transform* slot = logo->transform->parent()) {
        slot->gameObject->SetActive(false);
      }
    }
  }
}

std::string GameController::SquadListText(int32_t teamID) const {
  std::string text;
  const TeamDataObject* team = TeamData(teamID);
  if (!team) return text;
  for (int i = 0; i < kRosterSize; ++i) {
    const PlayerDataObject* rec = team->Player(i);
    if (!rec) break;
    text += std::to_string(rec->PlayerNumber);
    text += ". ";
    text += rec->PlayerName;
    text += '\n';
  }
  return text;
}

void GameController::UpdateUniformSelection(bool isHome, int32_t teamID) {
  const TeamDataObject* team = TeamData(teamID);
  if (!team) return;  // no team (99) or an id past the table: the preview stays as it is
  (isHome ? KitHomeTeamID : KitAwayTeamID) = 0;
  WearKit(isHome ? HomeTeamMaterials : AwayTeamMaterials, team->TeamJerseyHomeSprite, team->TeamJerseyAwaySprite);
  AvoidKitClash();

  if (const PlayerDataObject* captain = team->Captain()) {
    const engine::MaterialPtr& body = isHome ? HomeBodyMaterial : AwayBodyMaterial;
    const engine::MaterialPtr& hair = isHome ? HomeHairMaterial : AwayHairMaterial;
    if (const engine::MaterialPtr* skin = MaterialAt(PlayerBodyType0Materials, captain->PlayerSkinColor); skin && body)
      body->mainTexture = (*skin)->mainTexture;
    if (const engine::MaterialPtr* colour = MaterialAt(PlayerHairMaterials, captain->PlayerHairColor); colour && hair)
      hair->color = (*colour)->color;
  }

  if (!guiManager) guiManager = GUIManager::instance;
  if (!guiManager) return;
  const std::string squad = SquadListText(teamID);
  if (isHome) {
    guiManager->UpdateLabelText(kLabelHomeSquad, squad);
    guiManager->UpdateLabelText(kLabelHomeSquadKit, squad);
  } else {
    guiManager->UpdateLabelText(kLabelAwaySquad, squad);
  }
}

void GameController::UpdateHomeUniform() { UpdateUniformSelection(true, TournamentTeamID); }

// Home kit on material 0 unless it is there already, in which case the away kit.
void GameController::ChangeUniformColor(bool isHome) {
  SwitchKit(isHome, isHome ? QuickMatchHomeTeamID : QuickMatchAwayTeamID);
}

void GameController::ChangeTournamentUniformColor(bool isHome) {
  SwitchKit(isHome, isHome ? CurrentHomeTeamID : CurrentAwayTeamID);
}

void GameController::SwitchKit(bool isHome, int32_t teamID) {
  const TeamDataObject* team = TeamData(teamID);
  std::array<engine::MaterialPtr, 2>& mats = isHome ? HomeTeamMaterials : AwayTeamMaterials;
  if (!team || !mats[0]) return;
  int32_t& kit = isHome ? KitHomeTeamID : KitAwayTeamID;
  // Two kits that cannot be told apart (a team whose kits are missing) go by the kit field.
  const bool distinct = team->TeamJerseyHomeSprite != team->TeamJerseyAwaySprite;
  const bool wearingHome = distinct ? mats[0]->mainTexture == team->TeamJerseyHomeSprite : kit == 0;
  if (wearingHome) WearKit(mats, team->TeamJerseyAwaySprite, team->TeamJerseyHomeSprite);
  else WearKit(mats, team->TeamJerseyHomeSprite, team->TeamJerseyAwaySprite);
  kit = wearingHome ? 1 : 0;
}

// Two sides in look-alike shirts cannot be told apart: the away side changes, and only
// when neither of its kits stands out from the home kit does the home side change too.
// Only the choice of a team comes here, so CHANGE can still put either side in either kit.
void GameController::AvoidKitClash() {
  std::array<engine::MaterialPtr, 2>& home = HomeTeamMaterials;
  std::array<engine::MaterialPtr, 2>& away = AwayTeamMaterials;
  auto usable = [](const std::array<engine::MaterialPtr, 2>& m) {
    return m[0] && m[1] && m[0]->mainTexture && m[1]->mainTexture;
  };
  if (!usable(home) || !usable(away)) return;
  const std::array<engine::Rgba8, 2> h{kits::ShirtColour(*home[0]->mainTexture), kits::ShirtColour(*home[1]->mainTexture)};
  const std::array<engine::Rgba8, 2> a{kits::ShirtColour(*away[0]->mainTexture), kits::ShirtColour(*away[1]->mainTexture)};
  // (home kit, away kit) in order of preference: 0 is the kit worn now, 1 the other.
  constexpr std::array<std::array<int, 2>, 4> kPairings{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};
  std::array<int, 2> pick = kPairings[0];
  float best = -1.f;
  for (const std::array<int, 2>& p : kPairings) {
    if (p[0] == 1 && home[0]->mainTexture == home[1]->mainTexture) continue;
    if (p[1] == 1 && away[0]->mainTexture == away[1]->mainTexture) continue;
    const float d = kits::ColourDistance(h[static_cast<size_t>(p[0])], a[static_cast<size_t>(p[1])]);
    if (d > best) {
      best = d;
      pick = p;
    }
    if (d >= kits::kClashDistance) break;
  }
  if (pick[0] == 1) {
    std::swap(home[0]->mainTexture, home[1]->mainTexture);
    KitHomeTeamID = KitHomeTeamID == 1 ? 0 : 1;
  }
  if (pick[1] == 1) {
    std::swap(away[0]->mainTexture, away[1]->mainTexture);
    KitAwayTeamID = KitAwayTeamID == 1 ? 0 : 1;
  }
}

// ---------------------------------------------------------------------------------------
// Dressing for a match.

void GameController::PlayerCustomization() {
  if (!matchController) matchController = MatchController::instance;
  // No team on the away side dresses it as team 0. Done before the kits: the away kit of
  // "no team" does not exist.
  if (CurrentAwayTeamID == kNoTeam) CurrentAwayTeamID = 0;
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    const TeamDataObject* team = TeamData(home ? CurrentHomeTeamID : CurrentAwayTeamID);
    if (!team) continue;
    const bool away = (home ? KitHomeTeamID : KitAwayTeamID) == 1;
    WearKit(home ? HomeTeamMaterials : AwayTeamMaterials, away ? team->TeamJerseyAwaySprite : team->TeamJerseyHomeSprite,
            away ? team->TeamJerseyHomeSprite : team->TeamJerseyAwaySprite);
    if (!matchController) continue;
    const Roster& roster = matchController->TeamPlayers(home);
    for (int i = 0; i < kRosterSize; ++i) {
      PlayerController* p = roster[static_cast<size_t>(i)];
      const PlayerDataObject* rec = team->Player(i);
      if (p && rec) DressFootballer(*p, *rec);
    }
  }
  DressOfficials(TeamData(CurrentHomeTeamID), TeamData(CurrentAwayTeamID));
}

void GameController::DressOfficials(const TeamDataObject* home, const TeamDataObject* away) {
  const bool full = FullKit(HomeTeamMaterials[0] ? HomeTeamMaterials[0]->mainTexture : nullptr);
  std::vector<engine::Rgba8> avoid{WornShirt(HomeTeamMaterials[0]), WornShirt(AwayTeamMaterials[0])};
  auto wear = [](const engine::MaterialPtr& m, engine::TexturePtr tex) {
    m->mainTexture = std::move(tex);
    m->color = engine::Vec4(1.f);  // the texture is the kit: no tint over it
  };
  const std::span<const game::KitLook> keeperSpares = kits::SpareGoalkeeperKits();
  for (int side = 0; side < 2; ++side) {
    const engine::MaterialPtr& m = GoalkeeperMaterials[static_cast<size_t>(side)];
    if (!m) continue;
    const TeamDataObject* team = side == 0 ? home : away;
    engine::TexturePtr own = team ? team->TeamJerseyGoalkeeperSprite : nullptr;
    const engine::Rgba8 shirt = own ? kits::ShirtColour(*own) : WornShirt(m);
    const int spare = kits::ContrastingChoice(shirt, avoid, keeperSpares);
    if (spare >= 0)
      wear(m, SpareKitTexture(keeperSpares[static_cast<size_t>(spare)],
                              "kit/spare-goalkeeper/" + std::to_string(spare), full));
    else if (own)
      wear(m, own);
  }
  if (!RefereeMaterial) return;
  // The referee keeps clear of the goalkeepers too where he can.
  for (const engine::MaterialPtr& m : GoalkeeperMaterials)
    if (m) avoid.push_back(WornShirt(m));
  const std::span<const game::KitLook> refereeSpares = kits::SpareRefereeKits();
  const int spare = kits::ContrastingChoice(kits::ShirtColour(kits::RefereeKit()), avoid, refereeSpares);
  wear(RefereeMaterial, spare >= 0 ? SpareKitTexture(refereeSpares[static_cast<size_t>(spare)],
                                                     "kit/spare-referee/" + std::to_string(spare), full)
                                   : SpareKitTexture(kits::RefereeKit(), "kit/referee", full));
}

void GameController::DressFootballer(PlayerController& p, const PlayerDataObject& rec) {
  ResolveParts(p);
  const engine::MaterialPtr* skin = MaterialAt(PlayerBodyType0Materials, rec.PlayerSkinColor);
  const engine::MaterialPtr* eyes = MaterialAt(PlayerEyesMaterials, rec.PlayerEyesColor);
  const engine::MaterialPtr* hair = MaterialAt(PlayerHairMaterials, rec.PlayerHairColor);
  if (!skin || !eyes || !hair)
    engine::Log::Write("Dressing " + rec.PlayerName + ": a look index is out of range (skin " +
                       std::to_string(rec.PlayerSkinColor) + ", eyes " + std::to_string(rec.PlayerEyesColor) +
                       ", hair colour " + std::to_string(rec.PlayerHairColor) + "); kept the model's own");

  if (p.BodyShapeObject)
    if (auto* r = p.BodyShapeObject->GetComponent<engine::MeshRenderer>()) {
      if (r->materials.size() <= kSlotEyes) r->materials.resize(kSlotEyes + 1);
      if (skin) r->materials[kSlotSkin] = *skin;
      if (eyes) r->materials[kSlotEyes] = *eyes;
      if (hair && r->materials.size() > kSlotEyebrows) r->materials[kSlotEyebrows] = *hair;
    }

  // Shapes 1..9 are the hair styles 0..8; shape 0 (the hair parent) stays as it is.
  const int shape = rec.PlayerHairType + 1;
  for (size_t k = 1; k < p.HairShapeObjects.size(); ++k) {
    engine::Transform* h = p.HairShapeObjects[k];
    if (!h) continue;
    const bool on = static_cast<int>(k) == shape;
    h->gameObject->SetActive(on);
    if (on && hair)
      if (auto* r = h->gameObject->GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(*hair);
  }

  if (p.BootsShapeObject && !PlayerBootsMaterials.empty())
    if (auto* r = p.BootsShapeObject->GetComponent<engine::MeshRenderer>()) {
      const int pick = engine::Random::Range(0, static_cast<int>(PlayerBootsMaterials.size()) - 1);
      r->SetSharedMaterial(PlayerBootsMaterials[static_cast<size_t>(pick)]);
    }

  if (p.PlayerName) p.PlayerName->text = rec.PlayerName;
}

// ---------------------------------------------------------------------------------------
// Poses.

void GameController::PoseInit(int32_t poseID) {
  if (!matchController) matchController = MatchController::instance;
  MatchController* mc = matchController;
  if (!mc) return;
  const std::vector<engine::Transform*>& lineUp = mc->PerfiladosTransform;
  const std::vector<engine::Transform*>& photo = mc->FotoTransform;
  switch (poseID) {
    case 0:
      for (int j = 0; j < kRosterSize; ++j) {
        const std::string_view trigger = kLineUpTriggers[static_cast<size_t>(j) % kLineUpTriggers.size()];
        if (PlayerController* h = mc->HomeTeamPlayers[static_cast<size_t>(j)]) Pose(*h, At(lineUp, j), trigger);
        if (PlayerController* a = mc->AwayTeamPlayers[static_cast<size_t>(j)])
          Pose(*a, At(lineUp, j + kAwayLineUpOffset), trigger);
      }
      break;
    case 1:
      if (cameraSmoothFollow) cameraSmoothFollow->positionID = kViewTeamPhoto;
      for (int j = 0; j < kRosterSize; ++j)
        if (PlayerController* h = mc->HomeTeamPlayers[static_cast<size_t>(j)])
          Pose(*h, At(photo, j), kTeamPhotoTriggers[static_cast<size_t>(j)]);
      break;
    case 2:
      if (cameraSmoothFollow) cameraSmoothFollow->positionID = kViewTrophyPhoto;
      for (int j = kTrophyPhotoFirst; j < kRosterSize; ++j)
        if (PlayerController* h = mc->HomeTeamPlayers[static_cast<size_t>(j)])
          Pose(*h, At(photo, j), kTrophyPhotoTrigger);
      break;
    default:
      engine::Log::Write("PoseInit: no pose " + std::to_string(poseID));
      break;
  }
}

}  // namespace game
