#include "game/scene/StadiumData.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace game {

using engine::Vec3;
using nlohmann::json;

namespace {

// Home side's formation in its own half (x < 0); the away side is the half-turn of it.
struct Slot {
  float ix, iz, ax, az, dx, dz;
};
constexpr std::array<Slot, 11> kFormation{{
    {-49, 0, -47, 0, -49, 0},
    {-30, -24, -8, -30, -41, -20},
    {-34, -8, -20, -10, -44, -7},
    {-34, 8, -20, 10, -44, 7},
    {-30, 24, -8, 30, -41, 20},
    {-15, -26, 14, -28, -29, -22},
    {-17, -8, 8, -10, -31, -8},
    {-17, 8, 8, 10, -31, 8},
    {-15, 26, 14, 28, -29, 22},
    {-4, -11, 32, -9, -16, -8},
    {-2, 7, 34, 7, -13, 8},
}};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class Reader {
 public:
  explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

  float Num(const json& j, const char* key, float fallback, float lo, float hi, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) {
      Missing(where + "." + key);
      return fallback;
    }
    const json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
      errors_.push_back(where + "." + key + ": out of range, default used");
      return fallback;
    }
    return v.get<float>();
  }

  bool Flag(const json& j, const char* key, bool fallback, const std::string& where) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_boolean()) {
      Missing(where + "." + key);
      return fallback;
    }
    return j[key].get<bool>();
  }

  // A point inside the stadium box (a generous margin around the pitch).
  Vec3 Point(const json& v, const Vec3& fallback, const std::string& where) {
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()) {
      Vec3 p(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
      if (Finite(p) && std::abs(p.x) <= kStadiumExtent && std::abs(p.z) <= kStadiumExtent && p.y >= -1.f &&
          p.y <= kStadiumExtent)
        return p;
    }
    errors_.push_back(where + ": not a point inside the stadium, default used");
    return fallback;
  }
  Vec3 Point(const json& j, const char* key, const Vec3& fallback, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) {
      Missing(where + "." + key);
      return fallback;
    }
    return Point(j[key], fallback, where + "." + key);
  }

  void Missing(const std::string& what) { errors_.push_back(what + ": missing, default used"); }

  static constexpr float kStadiumExtent = 150.f;

 private:
  std::vector<std::string>& errors_;
};

std::vector<Vec3> DefaultGoalPoints(float lineX) {
  const float s = lineX > 0.f ? 1.f : -1.f;
  const float x = lineX + s * 0.6f;
  const float pts[][2] = {{1.2f, 0}, {0.6f, 2.2f}, {0.7f, 3.6f}, {0.7f, -3.6f}, {2.4f, 3.4f},
                          {2.4f, -3.4f}, {2.5f, 0}, {0.6f, -2.2f}};
  std::vector<Vec3> out;
  for (auto& p : pts) out.emplace_back(x, p[0], p[1] * s);
  return out;
}

void ReadGoal(Reader& r, const json& j, GoalData& g, const std::string& where, std::vector<std::string>& errors) {
  const float s = g.lineX > 0.f ? 1.f : -1.f;
  g.lineX = s * std::abs(r.Num(j, "lineX", g.lineX, -120.f, 120.f, where));
  g.halfWidth = r.Num(j, "halfWidth", g.halfWidth, 1.f, 20.f, where);
  g.height = r.Num(j, "height", g.height, 1.f, 10.f, where);
  g.depth = r.Num(j, "depth", g.depth, 0.5f, 10.f, where);
  g.postRadius = r.Num(j, "postRadius", g.postRadius, 0.02f, 1.f, where);
  g.points.clear();
  if (j.is_object() && j.contains("points") && j["points"].is_array()) {
    int i = 0;
    for (const json& p : j["points"]) {
      const Vec3 fallback(g.lineX + s * 0.6f, 1.2f, 0.f);
      g.points.push_back(r.Point(p, fallback, where + ".points[" + std::to_string(i++) + "]"));
    }
  }
  if (static_cast<int>(g.points.size()) < StadiumData::kMinGoalPoints) {
    errors.push_back(where + ".points: fewer than seven aim points, default points used");
    g.points = DefaultGoalPoints(g.lineX);
  }
}

void ReadSide(Reader& r, const json& j, std::array<FootballerData, 11>& side, const std::string& where,
              std::vector<std::string>& errors) {
  if (!j.is_array() || j.size() != side.size()) {
    errors.push_back(where + ": needs eleven footballers, default formation used");
    return;
  }
  for (size_t i = 0; i < side.size(); ++i) {
    const json& f = j[i];
    FootballerData& d = side[i];
    const std::string w = where + "[" + std::to_string(i) + "]";
    d.goalkeeper = i == 0;  // roster index 0 is the goalkeeper, whatever the data says
    d.initial = r.Point(f, "initial", d.initial, w);
    d.attack = r.Point(f, "attack", d.attack, w);
    d.defense = r.Point(f, "defense", d.defense, w);
    d.goToAttackSpeed = r.Num(f, "goToAttackSpeed", d.goToAttackSpeed, 0.1f, 3.f, w);
    d.goToDefenseSpeed = r.Num(f, "goToDefenseSpeed", d.goToDefenseSpeed, 0.1f, 3.f, w);
    d.playerSpeed = r.Num(f, "playerSpeed", d.playerSpeed, 0.5f, 20.f, w);
    if (f.is_object() && f.contains("name") && f["name"].is_string()) d.name = f["name"].get<std::string>();
  }
}

void ReadPointList(Reader& r, const json& j, const char* key, std::vector<Vec3>& out, size_t minCount,
                   std::vector<std::string>& errors) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() < minCount) {
    errors.push_back(std::string(key) + ": too few points, default used");
    return;
  }
  std::vector<Vec3> read;
  int i = 0;
  for (const json& p : j[key]) {
    const Vec3 fallback = static_cast<size_t>(i) < out.size() ? out[static_cast<size_t>(i)] : Vec3(0.f, 1.f, 0.f);
    read.push_back(r.Point(p, fallback, std::string(key) + "[" + std::to_string(i) + "]"));
    ++i;
  }
  out = std::move(read);
}

template <size_t N>
void ReadPointArray(Reader& r, const json& j, const char* key, std::array<Vec3, N>& out,
                    std::vector<std::string>& errors) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() != N) {
    errors.push_back(std::string(key) + ": needs " + std::to_string(N) + " points, default used");
    return;
  }
  for (size_t i = 0; i < N; ++i) out[i] = r.Point(j[key][i], out[i], std::string(key) + "[" + std::to_string(i) + "]");
}

}  // namespace

StadiumData DefaultStadium() {
  StadiumData d;
  d.homeGoal.lineX = -d.halfLength;
  d.awayGoal.lineX = d.halfLength;
  d.homeGoal.points = DefaultGoalPoints(d.homeGoal.lineX);
  d.awayGoal.points = DefaultGoalPoints(d.awayGoal.lineX);
  const float L = d.halfLength, W = d.halfWidth;
  d.corners = {Vec3(-L, 0.5f, W - 0.8f), Vec3(-L, 0.5f, -W + 0.8f), Vec3(L, 0.5f, -W + 0.8f), Vec3(L, 0.5f, W - 0.8f)};
  d.goalKicks = {Vec3(-L + 5.5f, 0.5f, 6), Vec3(-L + 5.5f, 0.5f, -6), Vec3(L - 5.5f, 0.5f, -6), Vec3(L - 5.5f, 0.5f, 6)};
  for (int i = 0; i < 11; ++i) d.celebration[static_cast<size_t>(i)] = Vec3(-6.f + 1.3f * i, 1.f, -20.f);
  d.celebration[11] = Vec3(0.f, 1.f, -18.f);
  for (int i = 0; i < 11; ++i) {
    d.perfilados.emplace_back(-7.f + 1.4f * i, 1.f, -30.f);
    d.fotos.emplace_back(-6.f + 1.2f * i, 1.f, i < 6 ? -24.f : -26.f);
  }
  d.penaltySpot = Vec3(-L + 11.f, 0.5f, 0.f);
  d.camera = {Vec3(0.f, 22.f, -45.f), Vec3(0.f, 0.f, -2.f)};
  for (int i = 0; i < StadiumData::kAnchors; ++i)
    d.anchors.push_back({Vec3(-40.f + 10.f * i, 12.f, -50.f), Vec3(0.f)});
  d.keeperSideVolumes = {{Vec3(0, 0, 1.6f), Vec3(1.2f, 2.f, 1.6f), false, false},
                         {Vec3(0, 0, -1.6f), Vec3(1.2f, 2.f, 1.6f), true, false}};
  for (size_t i = 0; i < 11; ++i) {
    const Slot& s = kFormation[i];
    FootballerData& h = d.home[i];
    h.goalkeeper = i == 0;
    h.initial = Vec3(s.ix, 1, s.iz);
    h.attack = Vec3(s.ax, 1, s.az);
    h.defense = Vec3(s.dx, 1, s.dz);
    h.playerSpeed = i == 0 ? 5.2f : 5.5f;
    FootballerData& a = d.away[i];
    a = h;
    a.initial = Vec3(-s.ix, 1, -s.iz);
    a.attack = Vec3(-s.ax, 1, -s.az);
    a.defense = Vec3(-s.dx, 1, -s.dz);
  }
  return d;
}

StadiumLoad LoadStadium(const std::string& path) {
  StadiumLoad out;
  out.data = DefaultStadium();
  std::ifstream in(path);
  if (!in) {
    out.errors.push_back(path + ": cannot be read, default stadium used");
    return out;
  }
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    out.errors.push_back(path + ": not valid JSON, default stadium used");
    return out;
  }
  out.ok = true;
  Reader r(out.errors);
  StadiumData& d = out.data;
  const json& pitch = j.value("pitch", json::object());
  d.halfLength = r.Num(pitch, "halfLength", d.halfLength, 20.f, 100.f, "pitch");
  d.halfWidth = r.Num(pitch, "halfWidth", d.halfWidth, 10.f, 80.f, "pitch");
  d.groundBounciness = r.Num(pitch, "groundBounciness", d.groundBounciness, 0.f, 1.f, "pitch");
  d.groundFriction = r.Num(pitch, "groundFriction", d.groundFriction, 0.f, 2.f, "pitch");
  d.groundRolling = r.Num(pitch, "groundRolling", d.groundRolling, 0.f, 1.f, "pitch");
  d.gravity = r.Num(pitch, "gravity", d.gravity, 1.f, 100.f, "pitch");
  const json& ball = j.value("ball", json::object());
  d.ballRadius = r.Num(ball, "radius", d.ballRadius, 0.05f, 1.f, "ball");
  d.ballMass = r.Num(ball, "mass", d.ballMass, 0.05f, 10.f, "ball");
  d.ballDrag = r.Num(ball, "drag", d.ballDrag, 0.f, 5.f, "ball");
  d.ballAngularDrag = r.Num(ball, "angularDrag", d.ballAngularDrag, 0.f, 5.f, "ball");
  d.ballBounciness = r.Num(ball, "bounciness", d.ballBounciness, 0.f, 1.f, "ball");
  d.ballStart = r.Point(ball, "start", d.ballStart, "ball");
  d.homeGoal.lineX = -d.halfLength;
  d.awayGoal.lineX = d.halfLength;
  ReadGoal(r, j.value("homeGoal", json::object()), d.homeGoal, "homeGoal", out.errors);
  ReadGoal(r, j.value("awayGoal", json::object()), d.awayGoal, "awayGoal", out.errors);
  d.standsMargin = r.Num(j, "standsMargin", d.standsMargin, 5.f, 40.f, "stadium");
  d.standsHeight = r.Num(j, "standsHeight", d.standsHeight, 5.f, 100.f, "stadium");
  d.zoneDepth = r.Num(j, "zoneDepth", d.zoneDepth, 2.f, 100.f, "stadium");
  d.zoneHeight = r.Num(j, "zoneHeight", d.zoneHeight, 5.f, 200.f, "stadium");
  ReadPointArray(r, j, "corners", d.corners, out.errors);
  ReadPointArray(r, j, "goalKicks", d.goalKicks, out.errors);
  d.homeBench = r.Point(j, "homeBench", d.homeBench, "stadium");
  d.awayBench = r.Point(j, "awayBench", d.awayBench, "stadium");
  d.exit = r.Point(j, "exit", d.exit, "stadium");
  ReadPointArray(r, j, "celebration", d.celebration, out.errors);
  d.celebrationFacing = r.Point(j, "celebrationFacing", d.celebrationFacing, "stadium");
  ReadPointList(r, j, "perfilados", d.perfilados, 11, out.errors);
  ReadPointList(r, j, "fotos", d.fotos, 1, out.errors);
  d.penaltySpot = r.Point(j, "penaltySpot", d.penaltySpot, "stadium");
  const json& cam = j.value("camera", json::object());
  d.camera.position = r.Point(cam, "position", d.camera.position, "camera");
  d.camera.lookAt = r.Point(cam, "lookAt", d.camera.lookAt, "camera");
  d.cameraFieldOfView = r.Num(cam, "fieldOfView", d.cameraFieldOfView, 10.f, 120.f, "camera");
  if (cam.contains("anchors") && cam["anchors"].is_array() && cam["anchors"].size() >= StadiumData::kAnchors) {
    std::vector<PoseData> anchors;
    int i = 0;
    for (const json& a : cam["anchors"]) {
      const std::string w = "camera.anchors[" + std::to_string(i) + "]";
      const PoseData fallback = static_cast<size_t>(i) < d.anchors.size() ? d.anchors[static_cast<size_t>(i)] : PoseData{};
      anchors.push_back({r.Point(a, "position", fallback.position, w), r.Point(a, "lookAt", fallback.lookAt, w)});
      ++i;
    }
    d.anchors = std::move(anchors);
  } else {
    out.errors.push_back("camera.anchors: needs at least nine anchors, default used");
  }
  d.refereeStart = r.Point(j.value("referee", json::object()), "start", d.refereeStart, "referee");
  if (j.contains("goalkeeperSideVolumes") && j["goalkeeperSideVolumes"].is_array() &&
      !j["goalkeeperSideVolumes"].empty()) {
    std::vector<SideVolumeData> vols;
    int i = 0;
    for (const json& v : j["goalkeeperSideVolumes"]) {
      const std::string w = "goalkeeperSideVolumes[" + std::to_string(i++) + "]";
      SideVolumeData s;
      if (v.contains("offset")) s.offset = r.Point(v["offset"], Vec3(0.f), w + ".offset");
      if (v.contains("size")) s.size = r.Point(v["size"], Vec3(1.f), w + ".size");
      s.isRightJump = r.Flag(v, "isRightJump", false, w);
      s.isAddForce = r.Flag(v, "isAddForce", false, w);
      vols.push_back(s);
    }
    d.keeperSideVolumes = std::move(vols);
  } else {
    out.errors.push_back("goalkeeperSideVolumes: missing, default used");
  }
  const json& fb = j.value("footballer", json::object());
  d.contactRadius = r.Num(fb, "contactRadius", d.contactRadius, 0.1f, 3.f, "footballer");
  d.contactHeight = r.Num(fb, "contactHeight", d.contactHeight, 0.5f, 5.f, "footballer");
  d.rayRadius = r.Num(fb, "rayRadius", d.rayRadius, 0.1f, 3.f, "footballer");
  d.rayHeight = r.Num(fb, "rayHeight", d.rayHeight, 0.5f, 5.f, "footballer");
  d.labelHeight = r.Num(fb, "labelHeight", d.labelHeight, 0.f, 5.f, "footballer");
  ReadSide(r, j.value("home", json::array()), d.home, "home", out.errors);
  ReadSide(r, j.value("away", json::array()), d.away, "away", out.errors);
  d.trophyID = static_cast<int>(r.Num(j, "trophyID", 0.f, 0.f, 99.f, "stadium"));
  return out;
}

}  // namespace game
