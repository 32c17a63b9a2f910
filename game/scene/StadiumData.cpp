/*
 * Turns the stadium file into a StadiumData that is complete whatever the file holds. Parsing
 * starts from DefaultStadium and overwrites it section by section, with the value already in place
 * usually serving as the fallback for the one being read. Order therefore matters: the pitch is
 * read before the goals, because both goal lines are reset from halfLength. The Readers made while
 * parsing share one DataLog, whose lines become the load's errors at the end.
 */
#include "game/scene/StadiumData.h"

#include <algorithm>
#include <cmath>

#include "engine/data/DataFile.h"
#include "engine/data/DataReader.h"

namespace game {

using engine::Vec3;
using nlohmann::json;

namespace {

// Home side's formation in its own half (x < 0); the away side is the half-turn of it.
struct Slot {
  // Three x, z pairs: the initial, attack and defense markers. Height is left out because
  // DefaultStadium sets y to 1 for each of them.
  float ix, iz, ax, az, dx, dz;
};
// Index 0 is the goalkeeper, as in ReadSide. Only the initial and defense markers all stay at
// negative x; attack markers may cross the halfway line, as in the row {-4, -11, 32, -9, -16, -8},
// which attacks at x = 32.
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

// More points than any list of the stadium needs; the rest of a longer list is damage.
constexpr size_t kMaxPoints = 256;

using Reader = engine::DataReader;
using Need = engine::DataReader::Need;
// Limits x and z to -150..150 and y to at most 150; the floor for y is -1.
constexpr float kStadiumExtent = 150.f;  // a generous box around the pitch

float Num(const Reader& j, const char* key, float fallback, float lo, float hi) {
  return j.Float(key, fallback, lo, hi, Need::Required);
}

// A point inside the stadium box.
Vec3 Point(const Reader& v, const Vec3& fallback) {
  // The coordinates are checked as doubles before being narrowed to float, so a huge or non-finite
  // number never reaches the layout. A point is taken whole or not at all: [10, 1, 200] fails on z
  // alone, and all three values come from the fallback.
  if (v.Size() == 3 && v.At(0).IsNumber() && v.At(1).IsNumber() && v.At(2).IsNumber()) {
    const double x = v.node()[0].get<double>(), y = v.node()[1].get<double>(), z = v.node()[2].get<double>();
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::abs(x) <= kStadiumExtent &&
        std::abs(z) <= kStadiumExtent && y >= -1.0 && y <= kStadiumExtent)
      return Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  }
  v.Note("not a point inside the stadium, default used");
  return fallback;
}
// Tests for the key first so that an absent point is logged as missing, not as a malformed one.
Vec3 Point(const Reader& j, const char* key, const Vec3& fallback) {
  if (!j.Has(key)) {
    j.Note(key, "missing, default used");
    return fallback;
  }
  return Point(j.Child(key), fallback);
}

std::vector<Vec3> DefaultGoalPoints(float lineX) {
  const float s = lineX > 0.f ? 1.f : -1.f;
  const float x = lineX + s * 0.6f;
  const float pts[][2] = {{1.2f, 0}, {0.6f, 2.2f}, {0.7f, 3.6f}, {0.7f, -3.6f}, {2.4f, 3.4f},
                          {2.4f, -3.4f}, {2.5f, 0}, {0.6f, -2.2f}};
  std::vector<Vec3> out;
  for (auto& p : pts) out.emplace_back(x, p[0], p[1] * s);
  return out;
}

// The caller must set g.lineX first, because its sign decides which end this goal stands at. Only
// the size of the file's value is used: a home goal given "lineX": 50 still lands at -50.
void ReadGoal(const Reader& j, GoalData& g) {
  const float s = g.lineX > 0.f ? 1.f : -1.f;
  g.lineX = s * std::abs(Num(j, "lineX", g.lineX, -120.f, 120.f));
  g.halfWidth = Num(j, "halfWidth", g.halfWidth, 1.f, 20.f);
  g.height = Num(j, "height", g.height, 1.f, 10.f);
  g.depth = Num(j, "depth", g.depth, 0.5f, 10.f);
  g.postRadius = Num(j, "postRadius", g.postRadius, 0.02f, 1.f);
  // The earlier points were laid out for the default goal line, so they are dropped and not used
  // as fallbacks. A bad entry becomes a central point 1.2 high, just beyond the line just read,
  // and keeps its place so that later indices do not shift.
  g.points.clear();
  const Reader points = j.Child("points");
  for (size_t i = 0; i < std::min(points.Size(), kMaxPoints); ++i) {
    const Vec3 fallback(g.lineX + s * 0.6f, 1.2f, 0.f);
    g.points.push_back(Point(points.At(i), fallback));
  }
  // Replaces the whole list, even the good entries, and builds the defaults from the line just
  // read so that they follow a moved goal.
  if (static_cast<int>(g.points.size()) < StadiumData::kMinGoalPoints) {
    points.Note("fewer than seven aim points, default points used");
    g.points = DefaultGoalPoints(g.lineX);
  }
}

// A list of any length but eleven leaves the side as it was. Otherwise each field falls back
// separately, so one bad marker costs a footballer only that marker.
void ReadSide(const Reader& j, std::array<FootballerData, 11>& side) {
  if (!j.IsArray() || j.Size() != side.size()) {
    j.Note("needs eleven footballers, default formation used");
    return;
  }
  for (size_t i = 0; i < side.size(); ++i) {
    const Reader f = j.At(i);
    FootballerData& d = side[i];
    d.goalkeeper = i == 0;  // roster index 0 is the goalkeeper, whatever the data says
    d.initial = Point(f, "initial", d.initial);
    d.attack = Point(f, "attack", d.attack);
    d.defense = Point(f, "defense", d.defense);
    d.goToAttackSpeed = Num(f, "goToAttackSpeed", d.goToAttackSpeed, 0.1f, 3.f);
    d.goToDefenseSpeed = Num(f, "goToDefenseSpeed", d.goToDefenseSpeed, 0.1f, 3.f);
    d.playerSpeed = Num(f, "playerSpeed", d.playerSpeed, 0.5f, 20.f);
    d.name = f.String("name", d.name);
  }
}

// A number of the stadium under its key, with its range; read in the order listed.
struct NumKey {
  const char* key;
  // A pointer to member, so one table row both names the JSON key and says which field of a
  // StadiumData it fills.
  float StadiumData::*value;
  float lo, hi;
};
constexpr NumKey kPitchNums[] = {{"halfLength", &StadiumData::halfLength, 20.f, 100.f},
                                 {"halfWidth", &StadiumData::halfWidth, 10.f, 80.f},
                                 {"groundBounciness", &StadiumData::groundBounciness, 0.f, 1.f},
                                 {"groundFriction", &StadiumData::groundFriction, 0.f, 2.f},
                                 {"groundRolling", &StadiumData::groundRolling, 0.f, 1.f},
                                 {"gravity", &StadiumData::gravity, 1.f, 100.f}};
constexpr NumKey kBallNums[] = {{"radius", &StadiumData::ballRadius, 0.05f, 1.f},
                                {"mass", &StadiumData::ballMass, 0.05f, 10.f},
                                {"drag", &StadiumData::ballDrag, 0.f, 5.f},
                                {"angularDrag", &StadiumData::ballAngularDrag, 0.f, 5.f},
                                {"bounciness", &StadiumData::ballBounciness, 0.f, 1.f}};
constexpr NumKey kSurroundNums[] = {{"standsMargin", &StadiumData::standsMargin, 5.f, 40.f},
                                    {"standsHeight", &StadiumData::standsHeight, 5.f, 100.f},
                                    {"zoneDepth", &StadiumData::zoneDepth, 2.f, 100.f},
                                    {"zoneHeight", &StadiumData::zoneHeight, 5.f, 200.f}};
constexpr NumKey kFootballerNums[] = {{"contactRadius", &StadiumData::contactRadius, 0.1f, 3.f},
                                      {"contactHeight", &StadiumData::contactHeight, 0.5f, 5.f},
                                      {"rayRadius", &StadiumData::rayRadius, 0.1f, 3.f},
                                      {"rayHeight", &StadiumData::rayHeight, 0.5f, 5.f},
                                      {"labelHeight", &StadiumData::labelHeight, 0.f, 5.f}};

template <size_t N>
void ReadNums(const Reader& r, const NumKey (&keys)[N], StadiumData& d) {
  // The field's present value is passed as the fallback, so a rejected number leaves it unchanged.
  for (const NumKey& k : keys) d.*k.value = Num(r, k.key, d.*k.value, k.lo, k.hi);
}

// Accepts minCount points or more, up to kMaxPoints; a shorter list leaves out untouched. A bad
// entry takes the default of the same index, or (0, 1, 0) past the end of the defaults: with
// eleven defaults, a bad entry 12 gets (0, 1, 0).
void ReadPointList(const Reader& j, const char* key, std::vector<Vec3>& out, size_t minCount) {
  const Reader list = j.Child(key);
  if (list.Size() < minCount) {
    list.Note("too few points, default used");
    return;
  }
  std::vector<Vec3> read;
  for (size_t i = 0; i < std::min(list.Size(), kMaxPoints); ++i)
    read.push_back(Point(list.At(i), i < out.size() ? out[i] : Vec3(0.f, 1.f, 0.f)));
  // Swapped in only now, since the loop still reads the old list for fallbacks.
  out = std::move(read);
}

// Unlike ReadPointList, a longer list is refused too, because these places are fixed in number.
template <size_t N>
void ReadPointArray(const Reader& j, const char* key, std::array<Vec3, N>& out) {
  const Reader list = j.Child(key);
  if (list.Size() != N) {
    list.Note("needs " + std::to_string(N) + " points, default used");
    return;
  }
  for (size_t i = 0; i < N; ++i) out[i] = Point(list.At(i), out[i]);
}

}  // namespace

// Fills in what StadiumData's own initialisers cannot: values derived from the pitch size, the
// lists and the two sides.
StadiumData DefaultStadium() {
  StadiumData d;
  d.homeGoal.lineX = -d.halfLength;
  d.awayGoal.lineX = d.halfLength;
  d.homeGoal.points = DefaultGoalPoints(d.homeGoal.lineX);
  d.awayGoal.points = DefaultGoalPoints(d.awayGoal.lineX);
  const float L = d.halfLength, W = d.halfWidth;
  // Order is home end at +z, home end at -z, away end at -z, away end at +z, each 0.8 inside the
  // touchline: the first is (-52, 0.5, 40.2). The goal kicks below use the same order.
  d.corners = {Vec3(-L, 0.5f, W - 0.8f), Vec3(-L, 0.5f, -W + 0.8f), Vec3(L, 0.5f, -W + 0.8f), Vec3(L, 0.5f, W - 0.8f)};
  d.goalKicks = {Vec3(-L + 5.5f, 0.5f, 6), Vec3(-L + 5.5f, 0.5f, -6), Vec3(L - 5.5f, 0.5f, -6), Vec3(L - 5.5f, 0.5f, 6)};
  // Eleven places in a row from x = -6 to 7; the twelfth stands alone, nearer the centre at z =
  // -18.
  for (int i = 0; i < 11; ++i) d.celebration[static_cast<size_t>(i)] = Vec3(-6.f + 1.3f * i, 1.f, -20.f);
  d.celebration[11] = Vec3(0.f, 1.f, -18.f);
  for (int i = 0; i < 11; ++i) {
    d.perfilados.emplace_back(-7.f + 1.4f * i, 1.f, -30.f);
    // Two rows: the first six at z = -24, the other five at z = -26.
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
    // Copies the goalkeeper flag and speeds, then the markers are negated in x and z: a home start
    // of (-30, 1, -24) becomes (30, 1, 24).
    a = h;
    a.initial = Vec3(-s.ix, 1, -s.iz);
    a.attack = Vec3(-s.ax, 1, -s.az);
    a.defense = Vec3(-s.dx, 1, -s.dz);
  }
  return d;
}

StadiumLoad LoadStadium(const std::string& path) {
  engine::DataFileRead file = engine::ReadDataFile(path);
  if (!file.ok()) {
    StadiumLoad out;
    out.data = DefaultStadium();
    out.errors.push_back(path + ": " + file.error + ", default stadium used");
    return out;
  }
  return ParseStadium(file.bytes, path);
}

// ok means only that the text was a JSON object. Values replaced along the way leave it true and
// show up in errors.
StadiumLoad ParseStadium(std::string_view text, const std::string& path) {
  StadiumLoad out;
  out.data = DefaultStadium();
  json doc;
  std::string why;
  if (!engine::ParseDataJson(text, doc, why) || !doc.is_object()) {
    // why is empty when the text parsed but its top level is, say, a list, so that case gets its
    // own message.
    out.errors.push_back(path + ": " + (why.empty() ? "not valid JSON: not an object" : why) +
                         ", default stadium used");
    return out;
  }
  out.ok = true;
  engine::DataLog log(path);
  const Reader j(doc, log);
  StadiumData& d = out.data;
  ReadNums(j.Child("pitch"), kPitchNums, d);
  const Reader ball = j.Child("ball");
  ReadNums(ball, kBallNums, d);
  d.ballStart = Point(ball, "start", d.ballStart);
  // Moves both lines to the pitch length just read and sets the signs ReadGoal relies on. With
  // halfLength 60 and no lineX in the file, the goals stand at -60 and 60.
  d.homeGoal.lineX = -d.halfLength;
  d.awayGoal.lineX = d.halfLength;
  ReadGoal(j.Child("homeGoal"), d.homeGoal);
  ReadGoal(j.Child("awayGoal"), d.awayGoal);
  ReadNums(j, kSurroundNums, d);
  ReadPointArray(j, "corners", d.corners);
  ReadPointArray(j, "goalKicks", d.goalKicks);
  d.homeBench = Point(j, "homeBench", d.homeBench);
  d.awayBench = Point(j, "awayBench", d.awayBench);
  d.exit = Point(j, "exit", d.exit);
  ReadPointArray(j, "celebration", d.celebration);
  d.celebrationFacing = Point(j, "celebrationFacing", d.celebrationFacing);
  ReadPointList(j, "perfilados", d.perfilados, 11);
  ReadPointList(j, "fotos", d.fotos, 1);
  d.penaltySpot = Point(j, "penaltySpot", d.penaltySpot);
  const Reader cam = j.Child("camera");
  d.camera.position = Point(cam, "position", d.camera.position);
  d.camera.lookAt = Point(cam, "lookAt", d.camera.lookAt);
  d.cameraFieldOfView = Num(cam, "fieldOfView", d.cameraFieldOfView, 10.f, 120.f);
  const Reader menu = cam.Child("menu");
  d.menuCamera.position = Point(menu, "position", d.menuCamera.position);
  d.menuCamera.lookAt = Point(menu, "lookAt", d.menuCamera.lookAt);
  d.cameraFollowRate = Num(cam, "followRate", d.cameraFollowRate, 0.1f, 20.f);
  const Reader anchorList = cam.Child("anchors");
  // Extra anchors are kept, but fewer than nine keep the default set whole. A bad pose past the
  // ninth falls back to the origin looking along +z.
  if (anchorList.Size() >= StadiumData::kAnchors) {
    std::vector<PoseData> anchors;
    for (size_t i = 0; i < std::min(anchorList.Size(), kMaxPoints); ++i) {
      const Reader a = anchorList.At(i);
      const PoseData fallback = i < d.anchors.size() ? d.anchors[i] : PoseData{};
      anchors.push_back({Point(a, "position", fallback.position), Point(a, "lookAt", fallback.lookAt)});
    }
    d.anchors = std::move(anchors);
  } else {
    anchorList.Note("needs at least nine anchors, default used");
  }
  d.refereeStart = Point(j.Child("referee"), "start", d.refereeStart);
  const Reader volumes = j.Child("goalkeeperSideVolumes");
  // Any non-empty list replaces the default volumes outright, with no merging by index.
  if (volumes.Size() > 0) {
    std::vector<SideVolumeData> vols;
    for (size_t i = 0; i < std::min(volumes.Size(), kMaxPoints); ++i) {
      const Reader v = volumes.At(i);
      SideVolumeData s;
      // An absent offset or size is accepted without a log line and keeps SideVolumeData's zero
      // offset and unit size; only a malformed one is noted.
      if (v.Has("offset")) s.offset = Point(v.Child("offset"), Vec3(0.f));
      if (v.Has("size")) s.size = Point(v.Child("size"), Vec3(1.f));
      s.isRightJump = v.Bool("isRightJump", false, Need::Required);
      s.isAddForce = v.Bool("isAddForce", false, Need::Required);
      vols.push_back(s);
    }
    d.keeperSideVolumes = std::move(vols);
  } else {
    volumes.Note("missing, default used");
  }
  ReadNums(j.Child("footballer"), kFootballerNums, d);
  ReadSide(j.Child("home"), d.home);
  ReadSide(j.Child("away"), d.away);
  d.trophyID = j.Int("trophyID", 0, 0, 99, Need::Required);
  out.errors.insert(out.errors.end(), log.lines().begin(), log.lines().end());
  return out;
}

}  // namespace game
