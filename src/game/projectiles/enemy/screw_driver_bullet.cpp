/*
 * Gives the common enemy shot a screwdriver sprite, which init() turns according to the flight
 * direction.
 */
#include "game/projectiles/enemy/screw_driver_bullet.h"

namespace kel {

ScrewDriverBullet::ScrewDriverBullet() : EnemyRangeBase("ScrewDriverBullet") {
  add_parts(ShotSprite::Shape::screwdriver, eng::Color::hex(0xe0b020), 12);
  sprite_->radius = 14;
}

void ScrewDriverBullet::init() {
  if (sprite_) sprite_->set_rotation(direction.angle() + eng::kPi);
}
}  // namespace kel
