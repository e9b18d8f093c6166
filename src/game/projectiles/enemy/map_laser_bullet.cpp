/*
 * Sets up a streak bullet and passes only hits with non-zero damage on to the base handler.
 */
#include "game/projectiles/enemy/map_laser_bullet.h"

#include <utility>

namespace kel {

MapLaserBullet::MapLaserBullet()
    : MapLaserBullet("MapLaserBullet", eng::Color::hex(0xff3050), DamageEventType::EXTEND_DAMAGE) {}

// This body runs before a derived constructor's, so a derived bolt can still replace the sprite's
// shape and radius.
MapLaserBullet::MapLaserBullet(std::string name, eng::Color color, DamageEventType kind)
    : EnemyEntityBullet(std::move(name), kSpeed, ShotSprite::Shape::streak, color, HitSide::enemy) {
  sprite_->radius = 10;
  event_type_ = kind;
}

void MapLaserBullet::hit_target(const DamageEvent& event) {
  // A dodge reports an empty event: the bolt flies on.
  if (event.damage_value() == 0) return;
  EnemyEntityBullet::hit_target(event);
}

}  // namespace kel
