// The mushroom: a trap on the ground with no life limit. The first monster that touches it
// (a touch is enough, in battle or not) turns it into a poison blast at its place, as large
// as the mushroom, carrying the mushroom's bomb buffs; the mushroom is gone after that.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/projectiles/strike_node.h"

namespace kel {

class SkillLook;

class Mushroom : public StrikeNode {
 public:
  static constexpr double kRadius = 46.0;
  Mushroom();

  std::string bomb_damage_type;
  double bomb_damage_const_rate = 0.0;
  std::vector<std::string> bomb_buffs;
  int bomb_buff_const_prob_rate = 0;
  double buff_scale = 1.0;
  // The animations queued on its sprite ("appear", then "idle" looping).
  std::vector<std::string> track0;

  void setup(eng::Vec2 position, eng::EntityId attacker, const std::string& bomb_damage_type, double bomb_rate,
             std::vector<std::string> bomb_buffs, int bomb_buff_prob, double scale);

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
};

std::unique_ptr<Mushroom> build_mushroom();

}  // namespace kel
