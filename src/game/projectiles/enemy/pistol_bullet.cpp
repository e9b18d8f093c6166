/*
 * Sets up an enemy-side streak bullet whose hit flash takes the hitbox's damage type and the
 * sprite's rotation, or 0 without a sprite.
 */
#include "game/projectiles/enemy/pistol_bullet.h"

#include "game/combat/hitbox.h"

namespace kel {

PistolBullet::PistolBullet()
    : EnemyEntityBullet("PistolBullet", kSpeed, ShotSprite::Shape::streak, eng::Color::hex(0xffd24a), HitSide::enemy) {
  sprite_->radius = 8;
  event_type_ = DamageEventType::WEAPON_DAMAGE;
}

void PistolBullet::hit_effect(const DamageEvent& event) {
  show_hit_effect(event, hitbox_->desc.damage_type, sprite_ ? sprite_->global_rotation() : 0.0);
}

}  // namespace kel
