/*
 * A straight skull shot whose init writes damage_value to the hitbox, over any preset given
 * before.
 */
#include "game/projectiles/enemy/death_bullet.h"

namespace kel {

DeathBullet::DeathBullet() : EnemyRangeBase("DeathBullet") {
  add_parts(ShotSprite::Shape::skull, eng::Color::hex(0x9b59d0), 16);
  sprite_->radius = 14;
}

void DeathBullet::init() { set_damage_value(damage_value); }
}  // namespace kel
