/*
 * Hands its cooldown and range to support_logics and answers each firing by starting the
 * rally_attack coroutine with rally_buffs; the operator side comes from StayingOperator.
 */
#include "game/enemies/enemy_1306.h"

#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1306::Enemy1306() : StayingOperator("LASER_MAN", "control", "Enemy1306") {
  support_logics(*this, kCooldown, kRange);
}

void Enemy1306::animate_fire() { start(rally_attack(this, rally_buffs(), kRallyWait)); }

std::unique_ptr<Enemy> Enemy1306::build() {
  return build_enemy<Enemy1306>(1306, {.fill = eng::Color::hex(0x39d353),
                                       .outline = eng::Color::hex(0x063a10),
                                       .outline_shape = EnemyStyle::Outline::diamond});
}

}  // namespace kel
