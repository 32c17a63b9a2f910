/*
 * Turns a pointer's offset from the stick's base, or raw device axes, into axes inside the unit
 * circle, and moves the handle child to match. Place is the shared reset: it drops the press,
 * zeroes the axes and reads centre and radius from the rectangle, on relayout and at both ends of
 * a press. A registry of living joysticks lets Find reach one by name within a scene.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Every joystick alive, so one can be found by name even while its panel is switched off.
std::vector<Joystick*>& Registry() {
  static std::vector<Joystick*> all;
  return all;
}
// Keeps 1 - dz at 0.05 or more, so the rescaling in SetAxesWithDeadZone cannot divide by zero.
constexpr float kMaxDeadZone = 0.95f;
}  // namespace

Joystick::Joystick() { Registry().push_back(this); }
Joystick::Joystick(const Joystick& o)
    : ComponentOf<Joystick>(o),
      joystickName(o.joystickName),
      deadZone(o.deadZone),
      floatingBase(o.floatingBase),
      enabled_(o.enabled_) {
  Registry().push_back(this);
}
Joystick::~Joystick() { std::erase(Registry(), this); }

Joystick* Joystick::Find(std::string_view name) {
  if (const Scene* s = Scene::current()) return Find(*s, name);
  return nullptr;
}

void Joystick::SwitchIn(Scene* scene, bool on) {
  Joystick* js = scene ? Find(*scene) : nullptr;
  if (!js) return;
  if (on) {
    js->Enable();
    js->Relayout();
  } else {
    js->Disable();
  }
}

Joystick* Joystick::Find(const Scene& scene, std::string_view name) {
  auto& all = Registry();
  // Newest first: of two joysticks with the same name in a scene, the one constructed later is
  // found.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Joystick* j = *it;
    if (j->gameObject && !j->gameObject->destroyed() && j->gameObject->scene() == &scene &&
        j->joystickName == name)
      return j;
  }
  return nullptr;
}

void Joystick::Enable() { enabled_ = true; }

void Joystick::Disable() {
  enabled_ = false;
  held_ = false;
  axes_ = Vec2(0.f);
  base_ = center_;
  MoveHandle();
}

void Joystick::Relayout() {
  ++relayouts_;
  Place();
}

void Joystick::Place() {
  held_ = false;
  axes_ = Vec2(0.f);
  const RectTransform* rt = gameObject ? gameObject->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  Rect r = rt->CanvasRect();
  base_ = center_ = r.center();
  // Half the shorter side, and at least 1 because PointerDrag divides by it: a 200x120 rectangle
  // gives 60.
  radius_ = std::max(0.5f * std::min(r.width(), r.height()), 1.f);
  MoveHandle();
}

void Joystick::MoveHandle() const {
  if (!transform) return;
  Transform* h = transform->Find(kHandleName);
  if (!h) return;
  Vec2 offset = handlePosition() - center_;
  h->SetLocalPosition(Vec3(offset.x, offset.y, h->localPosition().z));
}

void Joystick::SetAxesWithDeadZone(float x, float y, float deadZoneOfDevice) {
  if (!enabled_) return;
  if (!std::isfinite(x)) x = 0.f;
  if (!std::isfinite(y)) y = 0.f;
  Vec2 v(std::clamp(x, -1.f, 1.f), std::clamp(y, -1.f, 1.f));
  float m = glm::length(v);
  if (m > 1.f) {
    v /= m;
    m = 1.f;
  }
  float dz = std::clamp(deadZoneOfDevice, 0.f, kMaxDeadZone);
  if (m <= dz || m <= 0.f) {
    axes_ = Vec2(0.f);
  } else {
    // Rescaled so the output starts from 0 at the dead zone's edge and reaches 1 at full tilt:
    // length 0.6 with a dead zone of 0.2 gives 0.4 / 0.8 = 0.5.
    axes_ = v * ((m - dz) / (1.f - dz) / m);
  }
  MoveHandle();
}

void Joystick::PointerDown(Vec2 p) {
  if (!enabled_) return;
  // Must come before held_ and base_ are set, as it resets both.
  Place();
  held_ = true;
  if (floatingBase) base_ = p;
  MoveHandle();
  PointerDrag(p);
}

void Joystick::PointerDrag(Vec2 p) {
  if (!held_ || !enabled_) return;
  Vec2 d = (p - base_) / radius_;
  SetAxes(d.x, d.y);
}

void Joystick::PointerUp() {
  if (!held_) return;
  Place();
}

void Joystick::OnDisable() {
  held_ = false;
  axes_ = Vec2(0.f);
  base_ = center_;
  MoveHandle();
}

void Joystick::OnDestroy() {
  if (Canvas* c = Canvas::Above(*this)) c->Forget(this);
}

}  // namespace engine
