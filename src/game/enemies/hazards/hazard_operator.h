// What a monster that works a hazard offers it. An operator joins its group ("CUTTER_MAN",
// "LASER_MAN", ...); a hazard that claims it sets `has_target` and gives it back by clearing
// it. The monsters of the operator groups implement the hooks; a hazard never keeps the
// pointer across frames without checking the node's handle first.
#pragma once

#include "engine/core/signal.h"
#include "engine/ecs/entity_registry.h"
#include "engine/core/math.h"

namespace eng {
class Node2D;
}

namespace kel {

class HazardOperator {
 public:
  virtual ~HazardOperator() = default;

  bool has_target = false;

  virtual eng::EntityId operator_entity_id() const = 0;
  virtual bool operator_destroyed() const = 0;
  // Where a hazard flies to when it comes to its man.
  virtual eng::Vec2 operator_aim_position() const = 0;

  // Walks to `point`; `target_position_arrived` once there, on a later tick (never from
  // inside this call: the hazard notes its claim after calling).
  virtual void move_to_target(eng::Vec2 point) {}
  eng::Signal<> target_position_arrived;

  // Works the hazard it walked to (its "control" loop) until told to stop.
  virtual void start_control() {}
  virtual void stop_control() {}

  // Hammers at the hazard it walked to (the pipe's cover) until told to stop.
  virtual void start_attack() {}
  virtual void stop_attack() {}

  // The cutter man: catches the blade that reached him and throws it at the end of his
  // catch sequence (`throwed_cutter`).
  virtual void catch_cutter() {}
  eng::Signal<> throwed_cutter;

  // The drone's rider: healed to full, hits with the drone's damage (`drone_damage`), and
  // hangs under `drone` at `offset`, its node moved under the drone keeping its place on
  // screen, fighting from there.
  virtual void hold(eng::Node2D& drone, eng::Vec2 offset, double drone_damage) {}
  // The drone it hangs under ends: the rider is on its own again. A node still under the
  // drone after this is moved to the drone's parent (keeping its place), so that it does not
  // go with it.
  virtual void unhold() {}
};

}  // namespace kel
