/*
 * Sets up a thrower through its constructor alone, giving the projectile's values to
 * `FrameThrower` and a distance-keeping logic to the base, while `build` adds the fire position.
 */
#include "game/enemies/enemy_1103.h"

#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1103::Enemy1103()
    : FrameThrower(
          "Enemy1103",
          {.path = "projectiles/enemy/brick/brick", .bullet_speed = 1000, .explosion_distance = 99999, .scale = 0.7}) {
  // Held by its concrete type until configured, since `move_logic` stores a plain `MovingLogic`.
  auto moves = std::make_unique<MoveKeepRange>();
  moves->keep_min_range = 420;
  move_logic = std::move(moves);
}

std::unique_ptr<Enemy> Enemy1103::build() {
  auto e = build_enemy<Enemy1103>(1103, {.fill = eng::Color::hex(0x9e6b4a),
                                         .outline = eng::Color::hex(0xffd0a8),
                                         .outline_shape = EnemyStyle::Outline::square});
  e->add_fire_position();
  return e;
}

}  // namespace kel
