/*
 * Defines a single-shot gunman by data alone: the constructor hands Shooter its settings, and
 * build gives it a look and its shooter parts.
 */
#include "game/enemies/enemy_1203.h"

#include "game/enemies/enemy_scene.h"

namespace kel {

// The distances nest, 450 < 700 < 850, so from the distance it keeps the hero is already within
// fire range.
Enemy1203::Enemy1203()
    : Shooter("Enemy1203", {.path = "projectiles/enemy/pistol/pistol_bullet",
                            .keep_range = 450,
                            .cooldown = 2.0,
                            .fire_range_max = 700,
                            .warning_range = 850,
                            .projectile_speed = 900}) {}

std::unique_ptr<Enemy> Enemy1203::build() {
  auto e = build_enemy<Enemy1203>(1203, {.fill = eng::Color::hex(0x5c7080),
                                         .outline = eng::Color::hex(0xd8e4ee),
                                         .outline_shape = EnemyStyle::Outline::square});
  e->add_shooter_parts(true);
  return e;
}

}  // namespace kel
