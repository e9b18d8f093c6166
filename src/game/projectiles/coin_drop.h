// The big coin: a coin that falls on a point. Its hitbox is off until 0.4 s and strikes,
// once each, the enemies under it until 0.6 s, when the coin ends.
#pragma once

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "game/projectiles/strike_node.h"

namespace kel {

class SkillLook;

class CoinDrop : public StrikeNode {
 public:
  static constexpr double kRadius = 110.0;
  static constexpr double kArmAt = 0.4;  // s
  static constexpr double kEndAt = 0.6;  // s
  CoinDrop();

  DamageEventType battle_damage_type = DamageEventType::EXTEND_DAMAGE;
  double damage_const_rate = 1.0;
  eng::Nanos age_ns = 0;
  // The animation its sprite plays and at what speed ("attack", 3 times).
  std::string track0;
  double track0_speed = 1.0;

  void setup(eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type, eng::Vec2 position);
  void set_hitbox_cfg(DamageEventType type, double rate) {
    battle_damage_type = type;
    damage_const_rate = rate;
  }

  void _ready() override;
  void _physics_process(double delta) override;

 private:
  SkillLook* look_ = nullptr;
  bool armed_ = false;
};

std::unique_ptr<CoinDrop> build_coin_drop();

}  // namespace kel
