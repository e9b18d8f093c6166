// The laser follower's beam: a segment-shaped hitbox from the muzzle of whoever fired it to
// a fixed far point, redrawn every frame so that its near end follows the shooter while the
// far end stays. It deals extend damage from the attacker's attribute of its damage type
// (the hero's maximum hit points) for 0.3 s; an enemy is struck when its hurtbox first
// meets the segment, so one standing in it is struck once and one walking in later is
// struck on entry.
#pragma once

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "game/projectiles/beam_source.h"
#include "game/projectiles/strike_node.h"

namespace eng {
class CollisionShape2D;
class SceneRegistry;
}  // namespace eng

namespace kel {

class BeamLine;

class LaserBabyBullet : public StrikeNode {
 public:
  static constexpr double kAliveTime = 0.3;

  LaserBabyBullet();

  double damage_rate = 1.0;
  eng::Vec2 end_point;
  double alive_time = kAliveTime;
  eng::Nanos age_ns = 0;  // whole nanoseconds: the end falls on the same frame every run
  double age() const { return eng::to_seconds(age_ns); }

  // Before it enters the tree; the beam's entity id. `start` is the shooter (a BeamSource);
  // once it is gone the near end stays where it last was.
  eng::EntityId setup(eng::EntityId attacker, const std::string& damage_type, double rate, eng::Node* start,
                      eng::Vec2 end);
  eng::Vec2 near_end() const { return near_; }

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  void place_ends();
  eng::NodeRef<eng::Node> start_;
  BeamSource* source_ = nullptr;  // valid while start_ is
  eng::Vec2 near_;
  eng::CollisionShape2D* shape_ = nullptr;
  BeamLine* line_ = nullptr;
};

std::unique_ptr<LaserBabyBullet> build_laser_baby_bullet();

}  // namespace kel
