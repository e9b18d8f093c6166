/*
 * Holds the monster inactive from on_ready until its entrance coroutine has run appear_then_run to
 * the end, with a plain MovingLogic and no attack logic set.
 */
#include "game/enemies/enemy_1301.h"

#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1301::Enemy1301() : Enemy("Enemy1301") { move_logic = std::make_unique<MovingLogic>(); }

void Enemy1301::on_ready() {
  Enemy::on_ready();
  // Comes before the coroutine starts, so the entrance's set_active(true) has the last word.
  set_active(false);
  start(entrance());
}

eng::Task<> Enemy1301::entrance() {
  co_await appear_then_run(true);
  set_active(true);
}

std::unique_ptr<Enemy> Enemy1301::build() {
  return build_enemy<Enemy1301>(1301, {.fill = eng::Color::hex(0xd8b25a), .outline = eng::Color::hex(0x3b2f1a),
                                       .outline_shape = EnemyStyle::Outline::ring});
}

}  // namespace kel
