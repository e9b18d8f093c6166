/*
 * Tests for arrival after each move; every end reaches end_effect through destroy, whose freed_
 * guard makes target_reached fire once.
 */
#include "game/projectiles/enemy/bone_bullet02.h"

namespace kel {

BoneBullet02::BoneBullet02() : EnemyRangeBase("BoneBullet02") {
  add_parts(ShotSprite::Shape::bone, eng::Color::hex(0xe8dcc0), 16);
  sprite_->radius = 14;
  rotat_speed = kSpin;
}

void BoneBullet02::physics_step(double) {
  if (!vectors_approx_equal(global_position(), target, kArrive)) return;
  speed = 0.0;
  _destroy();
}

bool BoneBullet02::end_effect() {
  // Listeners run before destroy queues the node, so they can still read its position.
  speed = 0.0;
  target_reached.emit(this);
  return true;
}

}  // namespace kel
