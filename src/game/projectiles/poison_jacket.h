// The poison jacket: an aura the hero wears 80 px above its origin for its alive time. Its
// damage area (a polygon that never pushes) strikes whoever is inside when it comes on and
// again every `effect_cd`; its buff area casts its buffs on the enemies it meets with the
// chance it was given as a fraction (0.25 casts with chance 25).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "game/projectiles/strike_node.h"

namespace kel {

class SkillLook;

class PoisonJacket : public StrikeNode {
 public:
  static constexpr eng::Vec2 kRide{0, -80};
  PoisonJacket();

  double alive_time = 0.0;
  double effect_cd = 0.0;
  double damage_const_rate = 0.0;
  double const_prob_rate = 0.0;  // a fraction of 1
  std::vector<std::string> buffs;
  eng::Nanos age_ns = 0;

  void setup(double seconds, eng::EntityId attacker, const std::string& damage_type, double effect_cd,
             double damage_rate, std::vector<std::string> buff_ids, double prob_fraction);
  Hitbox* buff_hitbox() const { return buff_box_; }

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  Hitbox* buff_box_ = nullptr;
};

std::unique_ptr<PoisonJacket> build_poison_jacket();

}  // namespace kel
