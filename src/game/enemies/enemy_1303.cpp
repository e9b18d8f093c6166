/*
 * Throws one spanner per firing, from the weapon point toward the player's aim point, while
 * MoveKeepRange moves it with a minimum range of 450.
 */
#include "game/enemies/enemy_1303.h"

#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1303::Enemy1303()
    : SkeletalThrower("Enemy1303",
                      {.path = "projectiles/enemy/spanner/spanner", .bullet_speed = 1000, .explosion_distance = 600}) {
  auto moves = std::make_unique<MoveKeepRange>();
  moves->keep_min_range = 450;
  move_logic = std::move(moves);
}

void Enemy1303::on_fire() {
  // With no aim point the throw is skipped, but the next one is still scheduled, so the cycle goes
  // on.
  if (const std::optional<eng::Vec2> aim = player_aim()) throw_one(weapon_point().direction_to(*aim));
  schedule_next();
}

std::unique_ptr<Enemy> Enemy1303::build() {
  return build_enemy<Enemy1303>(1303, {.fill = eng::Color::hex(0xc28f2c),
                                       .outline = eng::Color::hex(0x3a2806),
                                       .outline_shape = EnemyStyle::Outline::hexagon});
}

}  // namespace kel
