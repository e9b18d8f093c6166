/*
 * Keeps an area's detection switches and answers overlap queries by asking the physics world it is
 * in. Each setter stores its flag before telling anything else, and does nothing when the value is
 * unchanged. Outside a world the queries give an empty list or false.
 */
#include "engine/physics/area_2d.h"

#include "engine/physics/physics_body_2d.h"
#include "engine/physics/physics_world.h"

namespace eng {

Area2D::Area2D(std::string name) : CollisionObject2D(Kind::Area, std::move(name)) {}

void Area2D::set_monitoring(bool on) {
  if (on == monitoring_) return;
  monitoring_ = on;
  if (!on) rearm_watching();
  changed();
}

void Area2D::set_monitorable(bool on) {
  if (on == monitorable_) return;
  monitorable_ = on;
  if (!on) rearm_seen();
  changed();
}

void Area2D::set_continuous(bool on) {
  if (on == continuous_) return;
  continuous_ = on;
  // Outside a world only the flag is kept.
  if (PhysicsWorld* w = physics_world()) w->set_continuous(this, on);
}

std::vector<Area2D*> Area2D::get_overlapping_areas() const {
  std::vector<Area2D*> out;
  if (!physics_world()) return out;
  // The unchecked cast relies on overlapping() yielding only areas for true and, in
  // get_overlapping_bodies(), only bodies for false.
  for (CollisionObject2D* o : physics_world()->overlapping(this, true)) out.push_back(static_cast<Area2D*>(o));
  return out;
}

std::vector<PhysicsBody2D*> Area2D::get_overlapping_bodies() const {
  std::vector<PhysicsBody2D*> out;
  if (!physics_world()) return out;
  for (CollisionObject2D* o : physics_world()->overlapping(this, false)) out.push_back(static_cast<PhysicsBody2D*>(o));
  return out;
}

// Builds the whole list to test it, so it costs as much as get_overlapping_areas().
bool Area2D::has_overlapping_areas() const { return !get_overlapping_areas().empty(); }
bool Area2D::has_overlapping_bodies() const { return !get_overlapping_bodies().empty(); }

bool Area2D::overlaps_area(const Area2D* area) const {
  return area && physics_world() && physics_world()->overlaps(this, area);
}

bool Area2D::overlaps_body(const PhysicsBody2D* body) const {
  return body && physics_world() && physics_world()->overlaps(this, body);
}

}  // namespace eng
