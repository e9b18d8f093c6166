/*
 * Defines the grenade shooter by settings alone; the blast is not handled here.
 */
#include "game/enemies/enemy_1206.h"

#include "game/enemies/enemy_scene.h"

namespace kel {

// Its kept distance is longer and its projectile slower than 1203's: 550 at a steady 700 takes
// about 0.79 s, against 0.5 s there.
Enemy1206::Enemy1206()
    : Shooter("Enemy1206", {.path = "projectiles/enemy/grenade/grenade_bullet",
                            .keep_range = 550,
                            .cooldown = 3.0,
                            .fire_range_max = 850,
                            .warning_range = 1000,
                            .projectile_speed = 700}) {}

std::unique_ptr<Enemy> Enemy1206::build() {
  auto e = build_enemy<Enemy1206>(1206, {.fill = eng::Color::hex(0x6b8e23),
                                         .outline = eng::Color::hex(0x1a2a06),
                                         .outline_shape = EnemyStyle::Outline::dashed});
  e->add_shooter_parts(false);
  return e;
}

}  // namespace kel
