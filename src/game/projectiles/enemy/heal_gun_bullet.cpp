/*
 * Sets up an entity bullet that heals at a rate of 0.2 and passes by its own shooter.
 */
#include "game/projectiles/enemy/heal_gun_bullet.h"

#include "game/combat/hitbox.h"

namespace kel {

HealGunBullet::HealGunBullet()
    : EnemyEntityBullet("HealGunBullet", kSpeed, ShotSprite::Shape::cross, eng::Color::hex(0x4ee07a), HitSide::player) {
  sprite_->radius = 12;
  event_type_ = DamageEventType::HEAL_BULLET;
  damage_const_rate_ = kHealRate;
}

void HealGunBullet::_ready() {
  EnemyEntityBullet::_ready();
  // Without a bullet record the list stays as it was.
  if (C_Bullet* b = bullet()) hitbox_->desc.exclude_ids = {b->from_attr_entity_id};
}

}  // namespace kel
