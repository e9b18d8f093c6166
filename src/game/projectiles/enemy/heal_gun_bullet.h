// The healer's bullet: an entity bullet of the heal gun that restores a fifth of the maximum
// hit points of the monster it touches and ends there (a monster at full health takes a
// heal of 0, which ends it too). It flies until its range is spent.
#pragma once

#include <memory>
#include <string>

#include "game/combat/hitbox.h"
#include "game/projectiles/strike_node.h"
#include "game/view/placeholders.h"

namespace kel {

// The part the heal and pistol bullets share: set up with their own entity, flying at a
// fixed speed until the range is spent or the first hit that reaches them.
class EnemyEntityBullet : public StrikeNode {
 public:
  EnemyEntityBullet(std::string name, double speed, ShotSprite::Shape shape, eng::Color color, HitSide side);

  double speed;
  eng::Vec2 direction{1, 0};
  double distance = 0.0;

  // Before it enters the tree: builds and binds its entity.
  void setup(eng::Vec2 dir, eng::EntityId from_attr_id, eng::EntityId weapon_attr_id, const std::string& damage_type,
             eng::Vec2 pos, double dist);
  void hit_target(const DamageEvent& event) override;
  void _on_hitbox_hit_target(const DamageEvent& event) { hit_target(event); }
  virtual void hit_effect(const DamageEvent& event) {}
  ShotSprite* sprite() const { return sprite_; }

  void _ready() override;
  void _physics_process(double delta) override;

 protected:
  DamageEventType event_type_;
  double damage_const_rate_ = 1.0;
  ShotSprite* sprite_ = nullptr;
};

class HealGunBullet : public EnemyEntityBullet {
 public:
  static constexpr double kSpeed = 1000.0;
  static constexpr double kHealRate = 0.2;
  HealGunBullet();
  static std::unique_ptr<HealGunBullet> build() { return std::make_unique<HealGunBullet>(); }
  // It leaves from inside its healer's reach: the healer is excluded from its touches.
  void _ready() override;
};

}  // namespace kel
