#include "game/projectiles/enemy/map_laser_bullet.h"

namespace kel {

MapLaserBullet::MapLaserBullet()
    : EnemyEntityBullet("MapLaserBullet", kSpeed, ShotSprite::Shape::streak, eng::Color::hex(0xff3050), HitSide::enemy) {
  sprite_->radius = 10;
  event_type_ = DamageEventType::EXTEND_DAMAGE;
}

void MapLaserBullet::hit_target(const DamageEvent& event) {
  // A dodge reports an empty event: the bolt flies on.
  if (event.damage_value() == 0) return;
  EnemyEntityBullet::hit_target(event);
}

}  // namespace kel
