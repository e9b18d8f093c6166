/*
 * Reuses the laser bolt's flight with its own colour, damage kind and round sprite.
 */
#include "game/projectiles/enemy/map_cream_bullet.h"

namespace kel {

MapCreamBullet::MapCreamBullet()
    : MapLaserBullet("MapCreamBullet", eng::Color::hex(0xfff4dc), DamageEventType::ENEMY_BULLET_DAMAGE) {
  sprite_->shape = ShotSprite::Shape::orb;
  sprite_->radius = 14;
}

}  // namespace kel
