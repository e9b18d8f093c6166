// The poison follower's spore: flies straight at 800 px/s until its distance is spent and
// bursts into a poison blast (a BuffBomb without buffs, from the attacker's poison damage
// times the spore's rate) where it first touches an enemy. Spent without a touch, it ends
// without a burst.
#pragma once

#include <memory>
#include <string>

#include "game/projectiles/strike_node.h"
#include "game/view/placeholders.h"

namespace kel {

class PoisonBabyBullet : public StrikeNode {
 public:
  static constexpr double kSpeed = 800.0;
  static constexpr double kHitRadius = 18.0;

  PoisonBabyBullet();

  eng::Vec2 direction{1, 0};
  double speed = kSpeed;
  double distance = 0.0;  // left, px
  DamageEventType battle_damage_type = DamageEventType::WEAPON_DAMAGE;
  double damage_rate = 1.0;

  // Before it enters the tree: places it and builds its entity.
  void setup(eng::Vec2 dir, eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type,
             eng::Vec2 position, double dist);
  void set_hitbox_cfg(DamageEventType type, double rate) {
    battle_damage_type = type;
    damage_rate = rate;
  }

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  ShotSprite* sprite_ = nullptr;
};

std::unique_ptr<PoisonBabyBullet> build_poison_baby_bullet();

}  // namespace kel
