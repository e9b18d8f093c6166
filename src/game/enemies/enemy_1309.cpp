/*
 * Gives the monster a MovingLogic and no attack logic, and keeps it inactive from on_ready until
 * the entrance coroutine has waited out appear_then_run.
 */
#include "game/enemies/enemy_1309.h"

#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1309::Enemy1309() : Enemy("Enemy1309") { move_logic = std::make_unique<MovingLogic>(); }

void Enemy1309::on_ready() {
  Enemy::on_ready();
  // Must precede start(), or it could undo the activation at the coroutine's end.
  set_active(false);
  start(entrance());
}

eng::Task<> Enemy1309::entrance() {
  co_await appear_then_run();
  set_active(true);
}

std::unique_ptr<Enemy> Enemy1309::build() {
  return build_enemy<Enemy1309>(1309, {.fill = eng::Color::hex(0xc0603a), .outline = eng::Color::hex(0xf5e6c8),
                                       .outline_shape = EnemyStyle::Outline::diamond});
}

}  // namespace kel
