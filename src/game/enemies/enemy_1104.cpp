/*
 * Sets up a thrower whose projectile has a limited reach, pairing those values with a
 * distance-keeping move logic; `build` adds the fire position.
 */
#include "game/enemies/enemy_1104.h"

#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1104::Enemy1104()
    : FrameThrower("Enemy1104", {.path = "projectiles/enemy/cocktail/cocktail",
                                 .bullet_speed = 600,
                                 .explosion_distance = 1200,
                                 .scale = 0.7}) {
  auto moves = std::make_unique<MoveKeepRange>();
  // Well inside the projectile's 1200 reach, so a bottle thrown from 520 away has 680 to spare
  // before it must burst.
  moves->keep_min_range = 520;
  move_logic = std::move(moves);
}

std::unique_ptr<Enemy> Enemy1104::build() {
  auto e = build_enemy<Enemy1104>(1104, {.fill = eng::Color::hex(0xd9622b),
                                         .outline = eng::Color::hex(0x2b1206),
                                         .outline_shape = EnemyStyle::Outline::spikes});
  e->add_fire_position();
  return e;
}

}  // namespace kel
