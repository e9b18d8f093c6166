// Overlap areas. After every physics step the world compares which areas and bodies each
// area overlaps with what it overlapped after the step before, and reports the changes
// through the signals below, outside the step, ended overlaps first, each kind in the
// order of the watching area's id and then the other object's id.
//
// Area A sees object B when A is monitoring, B is monitorable (bodies always are) and A's
// mask shares a bit with B's layer. Touching shapes overlap.
//
// An overlap with an object that left the world ends at the next step. When that object
// has been freed by then, the exit signal carries a null pointer: compare handles, not
// pointers, to find what left. An area outside the world gets no signals, and its
// overlap lists are empty from the moment it leaves.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/collision_object_2d.h"

namespace eng {

class PhysicsBody2D;

class Area2D : public CollisionObject2D {
 public:
  explicit Area2D(std::string name = {});

  // Turning either off ends the overlaps it governs at the next step; off and on again
  // between two steps ends them and begins them again (a fresh `area_entered`).
  bool monitoring() const { return monitoring_; }
  void set_monitoring(bool on);
  bool monitorable() const { return monitorable_; }
  void set_monitorable(bool on);

  // A continuous area is tested over the whole path it moved since the last step, so a
  // fast shot does not pass through a thin target between two steps. It sees everything
  // it crossed; a teleported continuous area sees everything on the line it jumped.
  bool continuous() const { return continuous_; }
  void set_continuous(bool on);

  // As of the last step, by id; only objects still in the world.
  std::vector<Area2D*> get_overlapping_areas() const;
  std::vector<PhysicsBody2D*> get_overlapping_bodies() const;
  bool has_overlapping_areas() const;
  bool has_overlapping_bodies() const;
  bool overlaps_area(const Area2D* area) const;
  bool overlaps_body(const PhysicsBody2D* body) const;

  Signal<Area2D*> area_entered;
  Signal<Area2D*> area_exited;
  Signal<PhysicsBody2D*> body_entered;
  Signal<PhysicsBody2D*> body_exited;

 private:
  friend class PhysicsWorld;
};

}  // namespace eng
