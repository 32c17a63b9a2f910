#include "apps/matchday/Dresser.h"

#include <algorithm>
#include <map>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/flow/GameController.h"
#include "game/kits/KitColours.h"
#include "game/look/Humanoid.h"
#include "game/look/Stadium.h"
#include "game/look/TextureGen.h"
#include "game/match/MatchController.h"
#include "game/players/BallObject.h"
#include "game/players/PlayerController.h"
#include "game/scene/MatchScene.h"
#include "game/scene/StadiumData.h"

namespace matchday {
namespace {

using engine::GameObject;
using engine::MaterialPtr;
using engine::MeshRenderer;

enum class Role { HomeOutfield, AwayOutfield, HomeKeeper, AwayKeeper, Referee, Unknown };

Role RoleOf(const MaterialPtr& kit) {
  if (!kit) return Role::Unknown;
  const std::string& n = kit->name;
  if (n == "home-kit") return Role::HomeOutfield;
  if (n == "away-kit") return Role::AwayOutfield;
  if (n == "home-keeper") return Role::HomeKeeper;
  if (n == "away-keeper") return Role::AwayKeeper;
  if (n == "referee") return Role::Referee;
  return Role::Unknown;
}

// Shirt number of the footballer owning a body model (roster index + 1), -1 if none.
int ShirtNumber(const GameObject* body, const game::MatchController* mc, bool& isKeeper) {
  isKeeper = false;
  if (!mc) return -1;
  for (const GameObject* g = body; g; g = g->parent()) {
    auto* pc = g->GetComponent<game::PlayerController>();
    if (!pc) continue;
    isKeeper = pc->IsGoalkeeper;
    for (bool home : {true, false}) {
      const auto& roster = const_cast<game::MatchController*>(mc)->TeamPlayers(home);
      for (size_t i = 0; i < roster.size(); ++i)
        if (roster[i] == pc) return static_cast<int>(i) + 1;
    }
    return -1;
  }
  return -1;
}

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

game::StadiumLayout LayoutFromData(const game::StadiumData& d) {
  game::StadiumLayout s;
  s.halfLength = std::abs(d.awayGoal.lineX);
  s.halfWidth = d.halfWidth;
  s.goalHalfWidth = d.awayGoal.halfWidth;
  s.goalHeight = d.awayGoal.height;
  s.goalDepth = d.awayGoal.depth;
  s.postRadius = d.awayGoal.postRadius;
  s.penaltySpotDistance = std::abs(std::abs(d.homeGoal.lineX) - std::abs(d.penaltySpot.x));
  s.standGap = d.standsMargin + 0.5f;  // the crowd sits just behind the walls that stop the ball
  return s;
}

}  // namespace

DressResult DressScene(engine::Scene& scene, const game::TeamLook& home, const game::TeamLook& away) {
  DressResult result;
  auto* mc = game::MatchController::instance;
  auto looks = game::humanoid::MakeLookMaterials();
  auto* gc = game::GameController::instance;
  // The scene's look tables are the ones the game dresses footballers from by record; a
  // scene without them gets the standard sets.
  if (gc) {
    auto share = [](std::vector<MaterialPtr>& scene, std::vector<MaterialPtr>& mine) {
      if (scene.empty()) scene = mine;
      else mine = scene;
    };
    share(gc->PlayerBodyType0Materials, looks.skins);
    share(gc->PlayerEyesMaterials, looks.eyes);
    share(gc->PlayerHairMaterials, looks.hair);
    share(gc->PlayerBootsMaterials, looks.boots);
  }

  // Kit textures on the shared kit materials, once each.
  std::map<engine::Material*, bool> kitsDone;
  auto dressKit = [&](const MaterialPtr& kit, Role role) {
    if (!kit || kitsDone[kit.get()]) return;
    kitsDone[kit.get()] = true;
    kit->color = engine::Vec4(1.f);
    kit->alphaCutoff = 0.5f;
    // The sides' kits are the game's: once it has put a team's kit on a side's shared
    // material (team choice, kit switch, match dressing), that is what is worn.
    if ((role == Role::HomeOutfield || role == Role::AwayOutfield) && kit->mainTexture) return;
    game::KitLook look;
    switch (role) {
      case Role::HomeOutfield: look = home.home; break;
      case Role::AwayOutfield: look = away.away; break;
      case Role::HomeKeeper: look = home.goalkeeper; break;
      case Role::AwayKeeper: look = away.goalkeeper; break;
      case Role::Referee: look = game::kits::RefereeKit(); break;
      case Role::Unknown: return;
    }
    kit->mainTexture = game::texgen::Kit(look, kit->name);
    kit->color = engine::Vec4(1.f);
    kit->alphaCutoff = 0.5f;
  };

  std::map<int, engine::MeshPtr> bodies;  // by shirt number × 2 + keeper
  std::array<engine::MeshPtr, game::humanoid::kHairStyles> hairs;
  for (int i = 0; i < game::humanoid::kHairStyles; ++i) hairs[static_cast<size_t>(i)] = game::humanoid::Hair(i);
  auto boots = game::humanoid::Boots();

  uint32_t n = 0;
  for (const auto& obj : scene.objects()) {
    auto* anim = obj->GetComponent<engine::Animator>();
    auto* r = obj->GetComponent<MeshRenderer>();
    if (!anim || !r || r->materials.size() < 3) continue;
    Role role = RoleOf(r->materials[2]);
    if (role == Role::Unknown) continue;
    dressKit(r->materials[2], role);
    bool keeper = false;
    int number = role == Role::Referee ? -1 : ShirtNumber(obj.get(), mc, keeper);
    keeper = keeper || role == Role::HomeKeeper || role == Role::AwayKeeper;
    int key = number * 2 + (keeper ? 1 : 0);
    auto& mesh = bodies[key];
    if (!mesh) mesh = game::humanoid::Body({number, keeper, keeper});
    uint32_t h = Mix(++n * 2654435761u);
    const MaterialPtr& hairMat = looks.hair[h % looks.hair.size()];
    r->mesh = mesh;
    // Skin, eyes and eyebrows stay as the game dressed them; only missing slots are filled.
    r->materials.resize(4);
    if (!r->materials[0]) r->materials[0] = looks.skins[(h >> 4) % looks.skins.size()];
    if (!r->materials[1]) r->materials[1] = looks.eyes[(h >> 8) % looks.eyes.size()];
    if (!r->materials[3]) r->materials[3] = hairMat;
    r->poseSource = anim;
    // Models are placed with their feet on the ground by the scene; the figure stands there.
    engine::Vec3 offset(0.f);
    r->localOffset = offset;
    for (engine::Transform* ch : obj->transform.children()) {
      GameObject* c = ch->gameObject;
      if (c->layer == game::layers::kBoots) {
        if (auto* br = c->GetComponent<MeshRenderer>()) {
          br->mesh = boots;
          if (!br->sharedMaterial()) br->materials = {looks.boots[(h >> 12) % looks.boots.size()]};
          br->poseSource = anim;
          // Offsets are in the pose source's frame: the renderer places skinned parts there.
          br->localOffset = offset;
          br->castShadows = false;  // inside the body's shadow anyway
        }
      } else if (c->layer == game::layers::kHairParent) {
        int k = 0;
        for (engine::Transform* hc : ch->children()) {
          if (auto* hr = hc->gameObject->GetComponent<MeshRenderer>()) {
            hr->mesh = hairs[static_cast<size_t>(k % game::humanoid::kHairStyles)];
            if (!hr->sharedMaterial()) hr->materials = {hairMat};
            hr->poseSource = anim;
            hr->localOffset = offset;
            hr->castShadows = false;
          }
          ++k;
        }
      }
    }
    ++result.footballers;
  }

  // Ball: the patterned sphere.
  if (auto* ball = scene.FindComponent<game::BallObject>(true); ball && !result.ball) {
    if (auto* r = ball->gameObject->GetComponent<MeshRenderer>()) {
      float radius = r->mesh ? r->mesh->bounds().extents().x : 0.3f;
      r->mesh = engine::meshes::Sphere(radius > 0.f ? radius : 0.3f, 20, 12);
      auto mat = engine::MakeMaterial("ball", engine::Vec4(1.f), game::texgen::Ball());
      mat->specular = 0.35f;
      r->materials = {mat};
      result.ball = true;
    }
  }

  // Name labels: white with a dark edge, readable over grass.
  for (const auto& obj : scene.objects())
    if (auto* t = obj->GetComponent<engine::TextMesh>()) {
      t->color = engine::Vec4(1.f);
      t->outlineColor = engine::Vec4(0.f, 0.f, 0.f, 0.75f);
    }

  // Stadium: the builder's placeholders step aside for the full stadium (once per scene;
  // dressing again after a team change only redoes the characters).
  if (scene.FindIncludingInactive("StadiumLooks")) return result;
  game::StadiumLoad load = game::LoadStadium(game::AssetDir() + "/stadium.json");
  // The builder's plain shapes for the pitch, goal frames, nets and stand walls keep
  // their colliders and behaviour; only their renderers give way. Props such as the
  // celebration podium keep theirs.
  static constexpr std::string_view kPlaceholders[] = {"grass", "line", "frame", "net", "stand"};
  for (const auto& obj : scene.objects()) {
    auto* r = obj->GetComponent<MeshRenderer>();
    if (!r || obj->name == "Podium") continue;
    MaterialPtr m = r->sharedMaterial();
    if (m && std::find(std::begin(kPlaceholders), std::end(kPlaceholders), m->name) != std::end(kPlaceholders))
      r->SetEnabled(false);
    if (auto* l = obj->GetComponent<engine::Light>()) l->SetEnabled(false);
  }
  GameObject* looksRoot = game::BuildStadium(scene, LayoutFromData(load.data));
  looksRoot->name = "StadiumLooks";
  result.stadium = true;
  // Inside the stadium the sky and the ground around it fill every view.
  for (const auto& obj : scene.objects())
    if (auto* cam = obj->GetComponent<engine::Camera>()) cam->clear = engine::Camera::Clear::DepthOnly;

  return result;
}

}  // namespace matchday
