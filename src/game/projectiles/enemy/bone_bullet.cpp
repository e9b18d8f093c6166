/*
 * A bone-shaped preset of EnemyRangeBase that ends on leaving the screen even with
 * destroyed_out_screen cleared.
 */
#include "game/projectiles/enemy/bone_bullet.h"

namespace kel {

BoneBullet::BoneBullet() : EnemyRangeBase("BoneBullet") {
  add_parts(ShotSprite::Shape::bone, eng::Color::hex(0xf2ead3), 16);
  sprite_->radius = 14;
  rotat_speed = kSpin;
  screen_exit_ = ScreenExit::always;
}

}  // namespace kel
