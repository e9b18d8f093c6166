// The poison nova: a shot that flies 800 px/s along its direction with two boxes, one that
// strikes (extend damage) and one that casts its buffs on every enemy it meets. Its first
// damaging hit hides it and switches both boxes off; it flies on unseen until its distance
// runs out. So each nova strikes one enemy and poisons those it met on the way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/projectiles/strike_node.h"

namespace kel {

class SkillLook;

class PoisonNova : public StrikeNode {
 public:
  static constexpr double kSpeed = 800.0;
  static constexpr double kRadius = 34.0;
  PoisonNova();

  eng::Vec2 direction{1, 0};
  double damage_const_rate = 1.0;
  double distance = 0.0;
  std::vector<std::string> buffs;
  bool spent = false;  // its one damaging hit has landed

  void setup(eng::Vec2 dir, eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type,
             double damage_rate, double dist, std::vector<std::string> buff_ids);
  Hitbox* buff_hitbox() const { return buff_box_; }

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  Hitbox* buff_box_ = nullptr;
  SkillLook* look_ = nullptr;
};

std::unique_ptr<PoisonNova> build_poison_nova();

}  // namespace kel
