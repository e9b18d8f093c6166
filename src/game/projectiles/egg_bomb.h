// The chicken egg and its fire. The egg waits on the ground without a time limit; the first
// monster that touches it hatches a chicken fire there, and the egg is gone once the fire's
// time has run. The fire strikes whoever is inside when it starts and again every
// `effect_cd` (its hitbox is re-armed), until its time runs out.
#pragma once

#include <memory>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "game/projectiles/strike_node.h"

namespace eng {
class Area2D;
class PhysicsBody2D;
}  // namespace eng

namespace kel {

class SkillLook;

class ChickenFire : public StrikeNode {
 public:
  static constexpr double kRadius = 130.0;
  ChickenFire();

  double alive_time = 0.0;
  double effect_cd = 0.0;
  double damage_const_rate = 0.0;
  eng::Nanos age_ns = 0;

  // Before it enters the tree (the position comes before the rate, unlike the egg's).
  void setup(double seconds, eng::EntityId attacker, const std::string& damage_type, double effect_cd,
             eng::Vec2 position, double damage_rate);

  void _ready() override;
  void _physics_process(double delta) override;

 private:
  SkillLook* look_ = nullptr;
};

class EggBomb : public eng::Node2D {
 public:
  static constexpr double kDetectRadius = 60.0;
  EggBomb();

  bool is_bomb = false;
  eng::EntityId from_attr_id = eng::kNoEntity;
  std::string damage_type;
  double alive_time = 0.0;
  double effect_cd = 0.0;
  double damage_const_rate = 0.0;
  // The animation last played on track 0 and its speed ("appear" at 0.8, then "attack").
  std::string track0;
  double track0_speed = 1.0;

  void setup(double seconds, eng::EntityId attacker, const std::string& damage_type, double effect_cd,
             double damage_rate, eng::Vec2 position);
  void _on_area_2d_body_entered(eng::PhysicsBody2D* body);

  void _ready() override;
  void _physics_process(double delta) override;

 private:
  eng::Area2D* area_ = nullptr;
  SkillLook* look_ = nullptr;
  eng::Nanos free_in_ns_ = -1;  // counting down once it has burst
};

std::unique_ptr<EggBomb> build_egg_bomb();
std::unique_ptr<ChickenFire> build_egg_chicken_fire();

}  // namespace kel
