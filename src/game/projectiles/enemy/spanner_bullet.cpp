/*
 * Gives the common enemy shot a spanner sprite and a spin of 100.
 */
#include "game/projectiles/enemy/spanner_bullet.h"

namespace kel {

SpannerBullet::SpannerBullet() : EnemyRangeBase("SpannerBullet") {
  add_parts(ShotSprite::Shape::spanner, eng::Color::hex(0x9aa7b4), 16);
  sprite_->radius = 14;
  rotat_speed = kSpin;
}

}  // namespace kel
