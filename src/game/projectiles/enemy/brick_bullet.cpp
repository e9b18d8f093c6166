/*
 * A brick-shaped preset of EnemyRangeBase whose screen exit ends it whatever destroyed_out_screen
 * says.
 */
#include "game/projectiles/enemy/brick_bullet.h"

namespace kel {

BrickBullet::BrickBullet() : EnemyRangeBase("BrickBullet") {
  add_parts(ShotSprite::Shape::brick, eng::Color::hex(0xb5553a), 16);
  sprite_->radius = 14;
  rotat_speed = kSpin;
  screen_exit_ = ScreenExit::always;
}

}  // namespace kel
