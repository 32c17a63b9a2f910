// The authored layout of the stadium (assets/stadium.json) as plain values: pitch, goals
// with their aim points, restart and ceremony points, camera poses and every footballer's
// markers and speeds. Loading checks the data and falls back to a sound default for
// anything missing or out of range, listing what it replaced.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct GoalData {
  float lineX = 52.f;  // goal line; negative for the home goal
  float halfWidth = 4.6f;
  float height = 3.2f;
  float depth = 2.4f;
  float postRadius = 0.12f;
  std::vector<engine::Vec3> points;  // world positions; 0 the reference, 2/3/6 penalty targets
};

struct FootballerData {
  bool goalkeeper = false;
  engine::Vec3 initial{0.f};
  engine::Vec3 attack{0.f};
  engine::Vec3 defense{0.f};
  float goToAttackSpeed = 1.f;
  float goToDefenseSpeed = 1.f;
  float playerSpeed = 4.f;
  std::string name;
};

struct PoseData {
  engine::Vec3 position{0.f};
  engine::Vec3 lookAt{0.f, 0.f, 1.f};
};

struct SideVolumeData {
  engine::Vec3 offset{0.f};
  engine::Vec3 size{1.f};
  bool isRightJump = false;
  bool isAddForce = false;
};

struct StadiumData {
  static constexpr int kMinGoalPoints = 7;
  static constexpr int kAnchors = 9;

  float halfLength = 52.f;
  float halfWidth = 41.f;
  float groundBounciness = 0.55f;
  float groundFriction = 0.6f;
  float groundRolling = 0.08f;
  float gravity = 9.81f;  // downward pull on the ball, units per second squared
  float ballRadius = 0.3f;
  float ballMass = 0.45f;
  float ballDrag = 0.1f;
  float ballAngularDrag = 0.3f;
  float ballBounciness = 0.65f;
  engine::Vec3 ballStart{0.f, 0.5f, 0.f};
  GoalData homeGoal;
  GoalData awayGoal;
  float standsMargin = 14.f;  // from the lines to the stand walls
  float standsHeight = 30.f;
  float zoneDepth = 14.f;
  float zoneHeight = 40.f;
  std::array<engine::Vec3, 4> corners{};
  std::array<engine::Vec3, 4> goalKicks{};
  engine::Vec3 homeBench{-12.f, 1.f, -48.f};
  engine::Vec3 awayBench{12.f, 1.f, -48.f};
  engine::Vec3 exit{0.f, 1.f, -52.f};
  std::array<engine::Vec3, 12> celebration{};
  engine::Vec3 celebrationFacing{0.f, 0.f, -1.f};
  std::vector<engine::Vec3> perfilados;
  std::vector<engine::Vec3> fotos;
  engine::Vec3 penaltySpot{-41.f, 0.5f, 0.f};
  PoseData camera;
  float cameraFieldOfView = 45.f;
  // The menus' backdrop: where the camera stands while a menu is up ("camera.menu").
  PoseData menuCamera{engine::Vec3(0.f, 1.f, -24.f), engine::Vec3(0.f, 1.f, 0.f)};
  float cameraFollowRate = 2.f;  // the follow view's glide rate, 1/second
  std::vector<PoseData> anchors;
  engine::Vec3 refereeStart{-3.f, 1.f, -12.f};
  std::vector<SideVolumeData> keeperSideVolumes;
  float contactRadius = 0.55f;
  float contactHeight = 2.f;
  float rayRadius = 0.5f;
  float rayHeight = 2.f;
  float labelHeight = 1.7f;
  std::array<FootballerData, 11> home{};
  std::array<FootballerData, 11> away{};
  int trophyID = 0;
};

struct [[nodiscard]] StadiumLoad {
  bool ok = false;                  // false: the file was missing or unreadable
  std::vector<std::string> errors;  // every value that was replaced by its default
  StadiumData data;
};

StadiumLoad LoadStadium(const std::string& path);
// The same from text already read; `path` names it in the messages.
StadiumLoad ParseStadium(std::string_view text, const std::string& path);
// The default layout (used for whatever the file lacks).
StadiumData DefaultStadium();

}  // namespace game
