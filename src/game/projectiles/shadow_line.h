// The shadow line: a beam from the spot where it was made (its marker) to the hero, whose
// segment-shaped hitbox follows the hero. An enemy lying across it is struck when it first
// meets it and again each second while it stays (the box goes off for one frame every
// 1.0 s). It has no life limit: its spawner ends the oldest line when too many stand, and
// the stage's clearing of the layer ends the rest.
#pragma once

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "game/projectiles/strike_node.h"

namespace eng {
class CollisionShape2D;
}

namespace kel {

class SkillLook;

class ShadowLine : public StrikeNode {
 public:
  static constexpr double kResetEvery = 1.0;  // s between two re-arms
  ShadowLine();

  double const_damage_rate = 0.0;
  eng::Nanos delta_sum_ns = 0;
  eng::EntityId player_e_id = eng::kNoEntity;

  // After it has entered the tree at the hero's position: the entity, the hitbox; returns
  // the entity id.
  eng::EntityId setup(eng::EntityId attacker, const std::string& damage_type, double damage_rate);
  // The two ends in world points: the marker and the hero.
  eng::Vec2 marker_end() const { return global_position(); }
  eng::Vec2 hero_end() const { return hero_end_; }

  void _physics_process(double delta) override;

 private:
  eng::CollisionShape2D* segment_ = nullptr;
  SkillLook* look_ = nullptr;
  eng::Vec2 hero_end_;
};

std::unique_ptr<ShadowLine> build_shadow_line();

}  // namespace kel
