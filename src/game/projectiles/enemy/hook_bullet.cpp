/*
 * Gives the common enemy shot a hook sprite of radius 16.
 */
#include "game/projectiles/enemy/hook_bullet.h"

namespace kel {

HookBullet::HookBullet() : EnemyRangeBase("HookBullet") {
  add_parts(ShotSprite::Shape::hook, eng::Color::hex(0x6c7a89), 18);
  sprite_->radius = 16;
}

}  // namespace kel
