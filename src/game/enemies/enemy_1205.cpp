/*
 * Sets up a pure supporter that only lays buffs: support_logics gives it its movement and timing,
 * and each attack is the shared rally_attack task.
 */
#include "game/enemies/enemy_1205.h"

#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/operator_enemy.h"

namespace kel {

Enemy1205::Enemy1205() : EnemyBase("Enemy1205") {
  support_logics(*this, kCooldown, kRange);
}

// No state is kept here, so the cooldown and range constants are what tunes this monster.
void Enemy1205::animate_fire() { start(rally_attack(this, rally_buffs(), kRallyByLength)); }

std::unique_ptr<Enemy> Enemy1205::build() {
  return build_enemy<Enemy1205>(1205, {.fill = eng::Color::hex(0xd65db1),
                                       .outline = eng::Color::hex(0x3a0a2e),
                                       .outline_shape = EnemyStyle::Outline::diamond});
}

}  // namespace kel
