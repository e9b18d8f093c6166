// What the monster-side entity bullets share (the heal gun's and the enemy pistol's): a
// bullet with an entity of its own [C_Bullet, the node], set up before it enters the tree,
// flying at a fixed speed until its range is spent or the first hit that reaches it.
#pragma once

#include <memory>
#include <string>

#include "game/combat/hitbox.h"
#include "game/projectiles/strike_node.h"
#include "game/view/placeholders.h"

namespace kel {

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

}  // namespace kel
