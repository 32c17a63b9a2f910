// The match scene: everything the match code expects to find, made from stadium.json.
#include "game/scene/MatchScene.h"

#include <cstdlib>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/AssetDir.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "game/flow/DebugController.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/KitPreviewStage.h"
#include "game/flow/TournamentScreenWidgets.h"
#include "game/look/Humanoid.h"
#include "game/match/MatchController.h"
#include "game/match/RefereeController.h"
#include "game/sound/CrowdMood.h"
#include "game/players/BallObject.h"
#include "game/players/GoalkeeperSideJump.h"
#include "game/players/PlayerController.h"
#include "game/players/TraveObject.h"
#include "game/scene/StadiumData.h"
#include "game/scene/TeamsBuilder.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"


namespace game {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

namespace {

// The depth at which the preview figures start (the stage moves them to fit the
// layout's figure areas in the menu camera's view, stadium.json's "camera.menu").
constexpr float kMenuFigureZ = -19.f;

constexpr const char* kSoundClips[kSoundCount] = {"menu-music", "crowd", "whistle-start", "whistle-end",
                                                  "kick", "goal", "post"};

struct Palette {
  engine::MaterialPtr grass, line, frame, net, ball, homeKit, awayKit, homeKeeper, awayKeeper, referee, highlight,
      stand;
};

Palette MakePalette() {
  using engine::Material;
  auto m = [](const char* n, Vec4 c) { return std::make_shared<Material>(n, c); };
  return {m("grass", {0.23f, 0.55f, 0.22f, 1}),  m("line", {1, 1, 1, 1}),
          m("frame", {0.95f, 0.95f, 0.95f, 1}), m("net", {0.9f, 0.9f, 0.9f, 0.5f}),
          m("ball", {1, 1, 1, 1}),              m("home-kit", {0.85f, 0.1f, 0.1f, 1}),
          m("away-kit", {0.1f, 0.25f, 0.85f, 1}), m("home-keeper", {0.95f, 0.8f, 0.1f, 1}),
          m("away-keeper", {0.2f, 0.8f, 0.3f, 1}), m("referee", {0.08f, 0.08f, 0.08f, 1}),
          m("highlight", {1, 1, 0.3f, 0.8f}), m("stand", {0.45f, 0.45f, 0.5f, 1})};
}

GameObject* Point(engine::Scene& scene, const std::string& name, GameObject* parent, const Vec3& pos) {
  GameObject* o = scene.CreateObject(name, parent);
  o->transform.SetPosition(pos);
  return o;
}

void AddRenderer(GameObject* o, engine::MeshPtr mesh, std::vector<engine::MaterialPtr> materials) {
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->materials = std::move(materials);
}

// What a character wears before the kit code dresses it: skin, eyes, kit, hair (the body's
// fourth slot is the eyebrows, in the hair colour) and boots.
struct CharacterLook {
  engine::MaterialPtr skin, eyes, kit, hair, boots;
};

// A character model: the body (layer 20, Animator, the part that turns) with boots, hair
// variants, an ignored part and the ball point as children. Templates stay inactive.
// Hair parent children 0..8 are the hair styles 0..8 (the footballer's hair shapes 1..9).
GameObject* MakeCharacterTemplate(engine::Scene& scene, GameObject* parent, const std::string& name,
                                  const char* controller, const CharacterLook& look, const Vec3& ballPoint) {
  GameObject* body = scene.CreateObject(name, parent);
  body->layer = layers::kBody;
  auto* anim = body->AddComponent<engine::Animator>();
  anim->controllerName = controller;
  AddRenderer(body, engine::meshes::Box(Vec3(0.7f, 1.5f, 0.4f)), {look.skin, look.eyes, look.kit, look.hair});
  body->GetComponent<engine::MeshRenderer>()->localOffset = Vec3(0.f, 1.1f, 0.f);
  GameObject* boots = scene.CreateObject("Boots", body);
  boots->layer = layers::kBoots;
  AddRenderer(boots, engine::meshes::Box(Vec3(0.6f, 0.15f, 0.35f)), {look.boots});
  boots->transform.SetLocalPosition(Vec3(0.f, 0.08f, 0.05f));
  GameObject* ignored = scene.CreateObject("Shadow", body);
  ignored->layer = layers::kIgnored;
  GameObject* hairParent = scene.CreateObject("Hair", body);
  hairParent->layer = layers::kHairParent;
  hairParent->transform.SetLocalPosition(Vec3(0.f, 1.95f, 0.f));
  for (int i = 0; i < game::humanoid::kHairStyles; ++i) {
    GameObject* h = scene.CreateObject("Hair" + std::to_string(i), hairParent);
    AddRenderer(h, engine::meshes::Box(Vec3(0.32f, 0.08f + 0.03f * static_cast<float>(i), 0.34f)), {look.hair});
    h->SetActive(i == 0);
  }
  GameObject* point = scene.CreateObject("BallPoint", body);
  point->layer = layers::kBallPoint;
  point->transform.SetLocalPosition(ballPoint);
  body->SetActive(false);
  return body;
}

GameObject* StaticBox(engine::Scene& scene, const std::string& name, GameObject* parent, const Vec3& center,
                      const Vec3& size, const engine::MaterialPtr& mat) {
  GameObject* o = Point(scene, name, parent, center);
  auto* c = o->AddComponent<engine::BoxCollider>();
  c->size = size;
  if (mat) AddRenderer(o, engine::meshes::Box(size), {mat});
  return o;
}

GameObject* Zone(engine::Scene& scene, const std::string& name, GameObject* parent, int layer,
                 const Vec3& minCorner, const Vec3& maxCorner) {
  GameObject* o = Point(scene, name, parent, (minCorner + maxCorner) * 0.5f);
  o->layer = layer;
  auto* c = o->AddComponent<engine::BoxCollider>();
  c->size = maxCorner - minCorner;
  c->isTrigger = true;
  return o;
}

// Posts, crossbar and nets of one goal; the posts and crossbar carry the frame sound.
void BuildGoalFrame(engine::Scene& scene, GameObject* parent, const GoalData& g, const Palette& pal) {
  const float s = g.lineX > 0.f ? 1.f : -1.f;
  const float x = g.lineX + s * g.postRadius;
  for (float side : {-1.f, 1.f}) {
    GameObject* post = Point(scene, side < 0 ? "PostLeft" : "PostRight", parent,
                             Vec3(x, g.height * 0.5f, side * (g.halfWidth + g.postRadius)));
    auto* c = post->AddComponent<engine::CylinderCollider>();
    c->radius = g.postRadius;
    c->height = g.height;
    post->AddComponent<TraveObject>();
    AddRenderer(post, engine::meshes::Cylinder(g.postRadius, g.height), {pal.frame});
  }
  GameObject* bar = Point(scene, "Crossbar", parent, Vec3(x, g.height + g.postRadius, 0.f));
  auto* bc = bar->AddComponent<engine::CylinderCollider>();
  bc->direction = 2;  // along z, across the goal mouth
  bc->radius = g.postRadius;
  bc->height = 2.f * (g.halfWidth + 2.f * g.postRadius);
  bar->AddComponent<TraveObject>();
  AddRenderer(bar, engine::meshes::Box(Vec3(2.f * g.postRadius, 2.f * g.postRadius, bc->height)), {pal.frame});
  constexpr float kNet = 0.1f;
  const float back = g.lineX + s * (g.depth + kNet * 0.5f);
  StaticBox(scene, "NetBack", parent, Vec3(back, g.height * 0.5f, 0.f), Vec3(kNet, g.height, 2.f * g.halfWidth + 0.4f),
            pal.net);
  const float midX = g.lineX + s * (g.depth * 0.5f + g.postRadius);
  for (float side : {-1.f, 1.f})
    StaticBox(scene, side < 0 ? "NetLeft" : "NetRight", parent,
              Vec3(midX, g.height * 0.5f, side * (g.halfWidth + 2.f * g.postRadius + kNet * 0.5f)),
              Vec3(g.depth, g.height, kNet), pal.net);
  StaticBox(scene, "NetTop", parent, Vec3(midX, g.height + 2.f * g.postRadius + kNet * 0.5f, 0.f),
            Vec3(g.depth, kNet, 2.f * g.halfWidth + 0.4f), pal.net);
}

// The five zones: goal mouths (the ball counts once wholly over the line), the two end
// lines outside the goal mouths and above the crossbars, and both touchlines.
void BuildZones(engine::Scene& scene, GameObject* parent, const StadiumData& d) {
  const float r = d.ballRadius;
  const float L = d.halfLength, W = d.halfWidth, D = d.zoneDepth, H = d.zoneHeight;
  const GoalData* goals[2] = {&d.homeGoal, &d.awayGoal};
  for (int i = 0; i < 2; ++i) {
    const GoalData& g = *goals[i];
    const float s = g.lineX > 0.f ? 1.f : -1.f;
    const float inner = std::abs(g.lineX) + r;  // ball centre one radius past the line
    auto span = [&](float a, float b) { return s > 0 ? std::pair{a, b} : std::pair{-b, -a}; };
    const auto [mx0, mx1] = span(inner, std::abs(g.lineX) + g.depth);
    Zone(scene, i == 0 ? "GoalMouthHome" : "GoalMouthAway", parent, i == 0 ? layers::kAwayScores : layers::kHomeScores,
         Vec3(mx0, -1.f, -g.halfWidth), Vec3(mx1, g.height, g.halfWidth));
    const auto [ex0, ex1] = span(inner, L + D);
    const int endLayer = i == 0 ? layers::kHomeEndLine : layers::kAwayEndLine;
    const std::string base = i == 0 ? "EndLineHome" : "EndLineAway";
    const float wing = g.halfWidth + 2.f * g.postRadius;
    Zone(scene, base + "Left", parent, endLayer, Vec3(ex0, -1.f, wing), Vec3(ex1, H, W + D));
    Zone(scene, base + "Right", parent, endLayer, Vec3(ex0, -1.f, -W - D), Vec3(ex1, H, -wing));
    Zone(scene, base + "Top", parent, endLayer, Vec3(ex0, g.height + 2.f * g.postRadius, -wing), Vec3(ex1, H, wing));
    // Behind the net, where a ball that went over it comes down.
    const auto [bx0, bx1] = span(std::abs(g.lineX) + g.depth + 0.2f, L + D);
    Zone(scene, base + "Back", parent, endLayer, Vec3(bx0, -1.f, -wing), Vec3(bx1, g.height + 2.f * g.postRadius, wing));
  }
  // Touchlines run the whole length, corners included (a ball over both lines is a throw-in).
  Zone(scene, "TouchlinePositive", parent, layers::kSideExit, Vec3(-L - D, -1.f, W + r), Vec3(L + D, H, W + D));
  Zone(scene, "TouchlineNegative", parent, layers::kSideExit, Vec3(-L - D, -1.f, -W - D), Vec3(L + D, H, -W - r));
}

struct FootballerParts {
  PlayerController* controller = nullptr;
};

PlayerController* BuildFootballer(engine::Scene& scene, GameObject* parent, GameObject* markers, bool home, int index,
                                  const FootballerData& f, const StadiumData& d, const Palette& pal) {
  const std::string tag = std::string(home ? "Home" : "Away") + std::to_string(index);
  GameObject* root = Point(scene, tag, parent, f.initial);
  root->layer = home ? layers::kHomeContact : layers::kAwayContact;
  root->tag = home ? "HomePlayer" : "AwayPlayer";
  auto* pc = root->AddComponent<PlayerController>();
  pc->IsGoalkeeper = f.goalkeeper;
  pc->PlayerSpeed = f.playerSpeed;
  pc->GoToAttackSpeed = f.goToAttackSpeed;
  pc->GoToDefenseSpeed = f.goToDefenseSpeed;
  pc->InitialPosition = &Point(scene, tag + "Initial", markers, f.initial)->transform;
  pc->AttackPosition = &Point(scene, tag + "Attack", markers, f.attack)->transform;
  pc->DefensePosition = &Point(scene, tag + "Defense", markers, f.defense)->transform;

  // Contact volume on the root (ball contact and body contact arrive at the controller).
  auto* contact = root->AddComponent<engine::CapsuleCollider>();
  contact->radius = d.contactRadius;
  contact->height = d.contactHeight;
  contact->isTrigger = true;
  // Kinematic body so the dribble scan reads the footballer's velocity.
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;

  GameObject* ray = scene.CreateObject("RayCollider", root);
  ray->layer = home ? layers::kHomeRay : layers::kAwayRay;
  auto* rc = ray->AddComponent<engine::CapsuleCollider>();
  rc->radius = d.rayRadius;
  rc->height = d.rayHeight;

  for (int i = 0; i < 4; ++i) {
    GameObject* h = scene.CreateObject("Highlight" + std::to_string(i), root);
    h->transform.SetLocalPosition(Vec3(0.f, -0.95f, 0.f));
    AddRenderer(h, engine::meshes::Cylinder(0.8f + 0.1f * i, 0.02f), {pal.highlight});
    h->SetActive(false);
    pc->ParticleHighlightObjects[static_cast<size_t>(i)] = h;
  }
  GameObject* label = scene.CreateObject("NameLabel", root);
  label->transform.SetLocalPosition(Vec3(0.f, d.labelHeight, 0.f));
  auto* text = label->AddComponent<engine::TextMesh>();
  text->text = f.name.empty() ? tag : f.name;
  text->characterSize = 0.f;
  return pc;
}

// The singletons and the interface: the game and match controllers, the teams, the
// developer checks and the layouts. False when the team table could not be used.
bool BuildControllers(engine::Scene& scene, const std::string& dir, const MatchSceneOptions& options,
                      const StadiumData& d, MatchSceneBuild& out) {
  GameObject* gameObj = scene.CreateObject("GameController");
  auto* gc = gameObj->AddComponent<GameController>();
  gc->TrophyID = d.trophyID;
  GameObject* matchObj = scene.CreateObject("MatchController");
  auto* mc = matchObj->AddComponent<MatchController>();
  out.gameController = gc;
  out.matchController = mc;
  TeamsBuildOptions teamOptions;
  teamOptions.drawKitTextures = options.drawKitTextures;
  TeamsBuild teams = BuildTeams(scene, options.teamsFile.empty() ? dir + "/teams.json" : options.teamsFile, teamOptions);
  for (const std::string& e : teams.errors) {
    engine::Log::Write("teams: " + e);
    out.errors.push_back("teams: " + e);
  }
  gc->TeamDataParent = teams.parent;
  scene.CreateObject("DebugController")->AddComponent<DebugController>();  // the developer panel's checks
  if (options.buildInterface) {
    InterfaceOptions ui;
    ui.uiDir = dir + "/ui";
    InterfaceBuild built = BuildInterface(scene, ui);
    for (const std::string& e : built.errors) out.errors.push_back("interface: " + e);
    out.unplayable = built.unplayable;
    out.guiManager = built.guiManager;
    gc->ButtonLogoTeams = built.teamPickerLogos;
    if (built.canvas)
      for (const std::string& e : WireTournamentScreen(*built.canvas->gameObject, *gc)) out.errors.push_back("interface: " + e);
  }
  return teams.ok;
}

// The pitch, the sun, the stands, both goals and the zones round the pitch.
void BuildPitch(engine::Scene& scene, const StadiumData& d, const Palette& pal, MatchController* mc) {
  // Solids and zones sit at the root too: the physics world reads their world pose each step.
  GameObject* stadium = nullptr;
  GameObject* ground = Point(scene, "Pitch", stadium, Vec3(0.f));
  {
    auto* plane = ground->AddComponent<engine::PlaneCollider>();
    plane->material.bounciness = d.groundBounciness;
    plane->material.dynamicFriction = d.groundFriction;
    plane->material.rollingFriction = d.groundRolling;
    AddRenderer(ground, engine::meshes::Plane(engine::Vec2(2.f * d.halfLength + 30.f, 2.f * d.halfWidth + 30.f),
                                              engine::Vec2(12.f, 10.f)),
                {pal.grass});
  }
  GameObject* sun = scene.CreateObject("Sun", stadium);
  sun->AddComponent<engine::Light>();
  sun->transform.SetRotation(engine::EulerDeg(50.f, -30.f, 0.f));

  // The stands: solid walls round the pitch that stop a ball still flying while a restart
  // waits to pick it up.
  {
    GameObject* stands = scene.CreateObject("Stands", stadium);
    const float x = d.halfLength + d.standsMargin, z = d.halfWidth + d.standsMargin, h = d.standsHeight;
    constexpr float kThick = 4.f;
    StaticBox(scene, "StandHomeEnd", stands, Vec3(-x - kThick * 0.5f, h * 0.5f, 0.f), Vec3(kThick, h, 2.f * z + 2.f * kThick), pal.stand);
    StaticBox(scene, "StandAwayEnd", stands, Vec3(x + kThick * 0.5f, h * 0.5f, 0.f), Vec3(kThick, h, 2.f * z + 2.f * kThick), pal.stand);
    StaticBox(scene, "StandMain", stands, Vec3(0.f, h * 0.5f, -z - kThick * 0.5f), Vec3(2.f * x, h, kThick), pal.stand);
    StaticBox(scene, "StandOpposite", stands, Vec3(0.f, h * 0.5f, z + kThick * 0.5f), Vec3(2.f * x, h, kThick), pal.stand);
    StaticBox(scene, "Roof", stands, Vec3(0.f, h + kThick * 0.5f, 0.f), Vec3(2.f * x + 2.f * kThick, kThick, 2.f * z + 2.f * kThick), nullptr);
  }
  GameObject* homeGoal = scene.CreateObject("HomeGoal", stadium);
  GameObject* awayGoal = scene.CreateObject("AwayGoal", stadium);
  BuildGoalFrame(scene, homeGoal, d.homeGoal, pal);
  BuildGoalFrame(scene, awayGoal, d.awayGoal, pal);
  for (size_t i = 0; i < d.homeGoal.points.size(); ++i)
    mc->HomeGoalTransform.push_back(&Point(scene, "Point" + std::to_string(i), homeGoal, d.homeGoal.points[i])->transform);
  for (size_t i = 0; i < d.awayGoal.points.size(); ++i)
    mc->AwayGoalTransform.push_back(&Point(scene, "Point" + std::to_string(i), awayGoal, d.awayGoal.points[i])->transform);
  BuildZones(scene, scene.CreateObject("Zones", stadium), d);
}

// The match's marked points: corners, goal kicks, benches, celebration, line-up and photo
// spots, the penalty spot and the celebration scenery.
void BuildPoints(engine::Scene& scene, const StadiumData& d, const Palette& pal, MatchController* mc) {
  GameObject* stadium = nullptr;  // at the root, as the pitch
  GameObject* points = scene.CreateObject("Points", stadium);
  for (int i = 0; i < 4; ++i) {
    mc->CornerTransform[static_cast<size_t>(i)] =
        &Point(scene, "Corner" + std::to_string(i), points, d.corners[static_cast<size_t>(i)])->transform;
    mc->GoalkickTransform[static_cast<size_t>(i)] =
        &Point(scene, "GoalKick" + std::to_string(i), points, d.goalKicks[static_cast<size_t>(i)])->transform;
  }
  mc->HomeBanchTransform = &Point(scene, "HomeBench", points, d.homeBench)->transform;
  mc->AwayBanchTransform = &Point(scene, "AwayBench", points, d.awayBench)->transform;
  mc->ExitTransform = &Point(scene, "Exit", points, d.exit)->transform;
  mc->PitchHalfWidth = d.halfWidth;
  mc->GoalLineX = std::fabs(d.awayGoal.lineX);
  mc->GoalHalfWidth = d.awayGoal.halfWidth;
  for (size_t i = 0; i < d.celebration.size(); ++i) {
    GameObject* p = Point(scene, "Celebration" + std::to_string(i), points, d.celebration[i]);
    p->transform.SetRotation(engine::LookRotation(d.celebrationFacing));
    mc->CelebrationTransform[i] = &p->transform;
  }
  // Line-up and photo spots face the main stand, as the ceremony does; the pose code
  // turns each body model to its spot's rotation.
  for (size_t i = 0; i < d.perfilados.size(); ++i) {
    GameObject* p = Point(scene, "LineUp" + std::to_string(i), points, d.perfilados[i]);
    p->transform.SetRotation(engine::LookRotation(d.celebrationFacing));
    mc->PerfiladosTransform.push_back(&p->transform);
  }
  for (size_t i = 0; i < d.fotos.size(); ++i) {
    GameObject* p = Point(scene, "Photo" + std::to_string(i), points, d.fotos[i]);
    p->transform.SetRotation(engine::LookRotation(d.celebrationFacing));
    mc->FotoTransform.push_back(&p->transform);
  }
  mc->PenaltyShootTransform = &Point(scene, "PenaltySpot", points, d.penaltySpot)->transform;
  GameObject* scenery = scene.CreateObject("CelebrationScenery", stadium);
  StaticBox(scene, "Podium", scenery, Vec3(0.f, 0.25f, -20.f), Vec3(16.f, 0.5f, 4.f), pal.frame)
      ->GetComponent<engine::BoxCollider>()
      ->SetEnabled(false);
  scenery->SetActive(false);
  mc->CelebrationScenaryObject = scenery;
}

// The look materials, the character templates, the kit preview slots and the referees'
// line-up; returns the kit preview's parent, which the menu camera's stage goes on.
GameObject* BuildLooksAndTemplates(engine::Scene& scene, const StadiumData& d, const Palette& pal, GameController* gc) {
  // The skin, eye, hair and boot tables the dressing indexes by footballer record; the
  // kit materials each side's footballers and kit preview figure share (material 0 worn,
  // material 1 the side's other kit); the preview figures' own skin and hair.
  {
    game::humanoid::LookMaterials looks = game::humanoid::MakeLookMaterials();
    gc->PlayerBodyType0Materials = looks.skins;
    gc->PlayerEyesMaterials = looks.eyes;
    gc->PlayerHairMaterials = looks.hair;
    gc->PlayerBootsMaterials = looks.boots;
  }
  gc->HomeTeamMaterials = {pal.homeKit, engine::MakeMaterial("home-kit-other", pal.homeKit->color)};
  gc->AwayTeamMaterials = {pal.awayKit, engine::MakeMaterial("away-kit-other", pal.awayKit->color)};
  gc->GoalkeeperMaterials = {pal.homeKeeper, pal.awayKeeper};
  gc->RefereeMaterial = pal.referee;
  auto copyOf = [](const engine::MaterialPtr& m, const char* name) {
    auto c = std::make_shared<engine::Material>(*m);
    c->name = name;
    return c;
  };
  gc->HomeBodyMaterial = copyOf(gc->PlayerBodyType0Materials[0], "home-preview-skin");
  gc->AwayBodyMaterial = copyOf(gc->PlayerBodyType0Materials[0], "away-preview-skin");
  gc->HomeHairMaterial = copyOf(gc->PlayerHairMaterials[0], "home-preview-hair");
  gc->AwayHairMaterial = copyOf(gc->PlayerHairMaterials[0], "away-preview-hair");
  GameObject* templates = scene.CreateObject("CharacterTemplates");
  const Vec3 handPoint(0.f, 1.3f, 0.55f), headPoint(0.f, 2.25f, 0.15f);
  {
    const engine::MaterialPtr& skin = gc->PlayerBodyType0Materials[0];
    const engine::MaterialPtr& eyes = gc->PlayerEyesMaterials[0];
    const engine::MaterialPtr& hair = gc->PlayerHairMaterials[0];
    const engine::MaterialPtr& boots = gc->PlayerBootsMaterials[0];
    auto tpl = [&](const char* name, const char* controller, const CharacterLook& look, const Vec3& point) {
      return MakeCharacterTemplate(scene, templates, name, controller, look, point);
    };
    gc->CharacterTemplates = {
        tpl("MenuHome", "footballer", {gc->HomeBodyMaterial, eyes, pal.homeKit, gc->HomeHairMaterial, boots}, headPoint),
        tpl("MenuAway", "footballer", {gc->AwayBodyMaterial, eyes, pal.awayKit, gc->AwayHairMaterial, boots}, headPoint),
        tpl("HomeOutfield", "footballer", {skin, eyes, pal.homeKit, hair, boots}, headPoint),
        tpl("AwayOutfield", "footballer", {skin, eyes, pal.awayKit, hair, boots}, headPoint),
        tpl("HomeKeeper", "footballer", {skin, eyes, pal.homeKeeper, hair, boots}, handPoint),
        tpl("AwayKeeper", "footballer", {skin, eyes, pal.awayKeeper, hair, boots}, handPoint),
        tpl("Referee", "referee", {skin, eyes, pal.referee, hair, boots}, headPoint)};
  }
  // Slots of the kit preview figures (the start-up clones one figure into each). The
  // stage switches them on and stands them on the grass only while a team choice is
  // shown, in the menu camera's view; they are off in a match.
  GameObject* kitPreview = Point(scene, "KitPreview", nullptr, Vec3(0.f));
  gc->CharactersUIHomeParent = {Point(scene, "KitPreviewHome", kitPreview, Vec3(-1.5f, 1.f, kMenuFigureZ))};
  gc->CharactersUIAwayParent = {Point(scene, "KitPreviewAway", kitPreview, Vec3(1.5f, 1.f, kMenuFigureZ))};
  // The referee and his assistants between the two lined-up sides, a step in front of
  // them, facing the main stand like the footballers; one parent shows and hides all three.
  {
    constexpr float kRefereeSpacing = 0.7f, kRefereeStepForward = 1.2f;
    GameObject* lineUp = scene.CreateObject("RefereeLineUp");
    Vec3 centre(0.f, 1.f, -30.f);
    if (!d.perfilados.empty()) {
      centre = (d.perfilados.front() + d.perfilados.back()) * 0.5f;
      centre += engine::SafeNormalize(d.celebrationFacing) * kRefereeStepForward;
    }
    for (int i = -1; i <= 1; ++i) {
      GameObject* slot = Point(scene, "RefereeLineUp" + std::to_string(i + 1), lineUp,
                               centre + Vec3(kRefereeSpacing * static_cast<float>(i), 0.f, 0.f));
      slot->transform.SetRotation(engine::LookRotation(d.celebrationFacing));
      gc->RefereePerfilados.push_back(slot);
    }
  }
  return kitPreview;
}

// Both sides' footballers with their goalkeepers' side volumes and their models.
void BuildFootballers(engine::Scene& scene, const StadiumData& d, const Palette& pal, GameController* gc,
                      MatchController* mc) {
  // Footballers are root objects: every position read and every physics sync of their
  // volumes walks the parent chain, and they are read many times a frame.
  GameObject* markers = scene.CreateObject("Markers");
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    GameObject* team = nullptr;
    for (int i = 0; i < kRosterSize; ++i) {
      const FootballerData& f = home ? d.home[static_cast<size_t>(i)] : d.away[static_cast<size_t>(i)];
      PlayerController* pc = BuildFootballer(scene, team, markers, home, i, f, d, pal);
      pc->HomePlayer = home;
      mc->TeamPlayers(home)[static_cast<size_t>(i)] = pc;
    }
  }

  // Goalkeeper side volumes move with the goalkeeper (children of his root).
  for (int side = 0; side < 2; ++side) {
    PlayerController* keeper = mc->TeamPlayers(side == 0)[kGoalkeeperIndex];
    // The goalkeeper faces the pitch: his right is -z at the home goal, +z at the away goal.
    const float facing = side == 0 ? 1.f : -1.f;
    int n = 0;
    for (const SideVolumeData& v : d.keeperSideVolumes) {
      GameObject* o = scene.CreateObject("SideVolume" + std::to_string(n++), keeper->gameObject);
      o->layer = layers::kKeeperSideVolume;
      o->transform.SetLocalPosition(Vec3(v.offset.x * facing, v.offset.y, v.offset.z * facing));
      auto* box = o->AddComponent<engine::BoxCollider>();
      box->size = v.size;
      box->isTrigger = true;
      auto* jump = o->AddComponent<GoalkeeperSideJump>();
      jump->isRightJump = v.isRightJump;
      jump->isAddForce = v.isAddForce;
      jump->GoalkeeperController = keeper;
    }
  }

  // Models under the footballers, as the first match intro would build them.
  gc->matchController = mc;
  gc->GenerateFootballerModels();
  for (int side = 0; side < 2; ++side) {
    PlayerController* keeper = mc->TeamPlayers(side == 0)[kGoalkeeperIndex];
    engine::Animator* anim = keeper->gameObject->GetComponentInChildren<engine::Animator>(true);
    for (GoalkeeperSideJump* j : keeper->gameObject->GetComponentsInChildren<GoalkeeperSideJump>(true))
      j->GoalkeeperAnimator = anim;
  }
  for (int side = 0; side < 2; ++side)
    for (PlayerController* p : mc->TeamPlayers(side == 0)) p->gameObject->SetActive(false);
}

// The ball, which the camera follows.
GameObject* BuildBall(engine::Scene& scene, const StadiumData& d, const Palette& pal, MatchController* mc,
                      MatchSceneBuild& out) {
  GameObject* ballObj = Point(scene, "Ball", nullptr, d.ballStart);
  ballObj->layer = layers::kBall;
  {
    auto* body = ballObj->AddComponent<engine::Rigidbody>();
    body->mass = d.ballMass;
    body->drag = d.ballDrag;
    body->angularDrag = d.ballAngularDrag;
    body->continuousCollision = true;
    auto* sphere = ballObj->AddComponent<engine::SphereCollider>();
    sphere->radius = d.ballRadius;
    sphere->material.bounciness = d.ballBounciness;
    sphere->material.dynamicFriction = d.groundFriction;
    sphere->material.rollingFriction = d.groundRolling;
    AddRenderer(ballObj, engine::meshes::Sphere(d.ballRadius), {pal.ball});
  }
  out.ball = ballObj->AddComponent<BallObject>();
  mc->BallTransform = &ballObj->transform;
  return ballObj;
}

// The referee, off until a match shows him.
void BuildReferee(engine::Scene& scene, const StadiumData& d, GameController* gc, MatchSceneBuild& out) {
  GameObject* refObj = Point(scene, "Referee", nullptr, d.refereeStart);
  out.referee = refObj->AddComponent<RefereeController>();
  refObj->SetActive(false);
  gc->RefereeParent = refObj;
}

// The camera following the ball, its anchored views and the menu's view of the kit preview.
void BuildCamera(engine::Scene& scene, const StadiumData& d, GameController* gc, GameObject* ballObj,
                 GameObject* kitPreview, MatchSceneBuild& out) {
  GameObject* camObj = Point(scene, "MainCamera", nullptr, d.camera.position);
  camObj->transform.SetRotation(engine::LookRotation(d.camera.lookAt - d.camera.position));
  camObj->AddComponent<engine::Camera>()->fieldOfView = d.cameraFieldOfView;
  auto* follow = camObj->AddComponent<SmoothFollow>();
  follow->objectToFollow = ballObj;
  follow->speed = d.cameraFollowRate;
  GameObject* anchors = scene.CreateObject("CameraAnchors");
  for (size_t i = 0; i < d.anchors.size(); ++i) {
    GameObject* a = Point(scene, "Anchor" + std::to_string(i), anchors, d.anchors[i].position);
    a->transform.SetRotation(engine::LookRotation(d.anchors[i].lookAt - d.anchors[i].position));
    follow->cameraTransforms.push_back(&a->transform);
  }
  gc->cameraSmoothFollow = follow;
  out.camera = follow;
  // The menu view frames the stadium as a title screen, with the preview figures
  // standing on the grass in front. It is one more camera anchor, so the camera holds it
  // like any other anchored view.
  {
    GameObject* pose = Point(scene, "MenuCameraPose", anchors, d.menuCamera.position);
    pose->transform.SetRotation(engine::LookRotation(d.menuCamera.lookAt - d.menuCamera.position));
    follow->cameraTransforms.push_back(&pose->transform);
    auto* stage = kitPreview->AddComponent<KitPreviewStage>();
    stage->homeSlot = gc->CharactersUIHomeParent[0];
    stage->awaySlot = gc->CharactersUIAwayParent[0];
    stage->menuCameraPose = &pose->transform;
    stage->menuCameraView = static_cast<int32_t>(follow->cameraTransforms.size());  // view p holds anchor p - 1
  }
}

// The sound sources, the crowd's mood and the goal particles.
void BuildSoundsAndParticles(engine::Scene& scene, const StadiumData& d, GameController* gc,
                             const MatchSceneOptions& options) {
  GameObject* gameObj = gc->gameObject;
  GameObject* audio = scene.CreateObject("Audio");
  for (int i = 0; i < kSoundCount; ++i) {
    auto* src = scene.CreateObject(kSoundClips[i], audio)->AddComponent<engine::AudioSource>();
    src->clipName = kSoundClips[i];
    src->loop = i == kSoundMenuMusic || i == kSoundCrowd;
    gc->AudioSources.push_back(src);
  }
  {
    // The crowd swells from the edge of either penalty area's third of the pitch.
    constexpr float kAttackShare = 0.6f;
    auto* mood = gameObj->AddComponent<CrowdMood>();
    mood->crowd = gc->AudioSources[kSoundCrowd];
    mood->attackFromX = std::abs(d.awayGoal.lineX) * kAttackShare;
  }
  for (int i = 0; i < 2; ++i) {
    GameObject* p = Point(scene, i == 0 ? "GoalConfetti" : "GoalFireworks", nullptr, Vec3(0.f, 12.f, 0.f));
    auto* ps = p->AddComponent<engine::ParticleSystem>();
    ps->kind = i == 0 ? engine::ParticleSystem::Kind::Confetti : engine::ParticleSystem::Kind::Fireworks;
    ps->drawn = options.drawParticles;
    gc->GoalParticles.push_back(ps);
  }
}

}  // namespace

std::string AssetDir() { return engine::AssetDir(); }

void ConfigureMatchLayers(engine::PhysicsWorld& world) {
  using namespace layers;
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b) world.SetLayerCollision(a, b, false);
  world.SetLayerCollision(kDefault, kBall, true);
  world.SetLayerCollision(kBall, kBall, true);
  for (int l : {kHomeContact, kAwayContact, kSideExit, kAwayScores, kHomeScores, kHomeEndLine, kAwayEndLine,
                kKeeperSideVolume})
    world.SetLayerCollision(kBall, l, true);
  world.SetLayerCollision(kHomeContact, kHomeContact, true);
  world.SetLayerCollision(kHomeContact, kAwayContact, true);
  world.SetLayerCollision(kAwayContact, kAwayContact, true);
}

MatchSceneBuild BuildMatchScene(engine::Scene& scene, const MatchSceneOptions& options) {
  MatchSceneBuild out;
  const std::string dir = options.assetDir.empty() ? AssetDir() : options.assetDir;
  StadiumLoad load = LoadStadium(dir + "/stadium.json");
  out.errors = load.errors;
  for (const std::string& e : load.errors) engine::Log::Write("stadium: " + e);
  const StadiumData& d = load.data;
  const Palette pal = MakePalette();

  ConfigureMatchLayers(scene.System<engine::PhysicsWorld>());
  scene.System<engine::PhysicsWorld>().SetGravity(Vec3(0.f, -d.gravity, 0.f));

  const bool teamsOk = BuildControllers(scene, dir, options, d, out);
  GameController* gc = out.gameController;
  MatchController* mc = out.matchController;
  BuildPitch(scene, d, pal, mc);
  BuildPoints(scene, d, pal, mc);
  GameObject* kitPreview = BuildLooksAndTemplates(scene, d, pal, gc);
  BuildFootballers(scene, d, pal, gc, mc);
  GameObject* ballObj = BuildBall(scene, d, pal, mc, out);
  BuildReferee(scene, d, gc, out);
  BuildCamera(scene, d, gc, ballObj, kitPreview, out);
  BuildSoundsAndParticles(scene, d, gc, options);

  out.ok = load.ok && teamsOk;
  return out;
}

void StartOpenPlay(MatchController& match, bool homeKicksOff, bool userPlaysHome) {
  match.IsPlayerHome = userPlaysHome;
  GameController* gc = match.gameController ? match.gameController : GameController::instance;
  for (int side = 0; side < 2; ++side)
    for (PlayerController* p : match.TeamPlayers(side == 0))
      if (p) p->gameObject->SetActive(true);
  if (gc && gc->RefereeParent) gc->RefereeParent->SetActive(true);
  match.IsGoalkeeperBall = false;
  match.FirstShootOK = false;
  match.ResetPlayers(homeKicksOff);
  if (gc) {
    if (SmoothFollow* camera = gc->cameraSmoothFollow) {
      camera->positionID = SmoothFollow::kViewFollow;
      camera->transform->SetPosition(camera->initialPosition);
    }
    gc->PlaySound(kSoundCrowd);
    gc->PlaySound(kSoundWhistleStart);
  }
  GUIManager* gui = match.guiManager ? match.guiManager : GUIManager::instance;
  if (gui) {
    gui->DisableActivePanels();  // the menu that start-up showed gives way to the match
    gui->EnablePanel(kPanelMatchControls);
  }
  if (engine::Joystick* js = engine::Joystick::Find(*match.scene())) {
    js->Enable();
    js->Relayout();
  }
  engine::Time::timeScale = kGameTimeScale;
  match.RunMatch();
}

}  // namespace game
