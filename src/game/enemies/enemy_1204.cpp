/*
 * Defines a gunman with a three-way spread, again only by settings passed to Shooter.
 */
#include "game/enemies/enemy_1204.h"

#include "game/enemies/enemy_scene.h"

namespace kel {

// Each entry of turns is one bullet's angle off the aim, making a fan 20 degrees wide. At the kept
// distance of 400 the side bullets pass about 400 * tan(10) = 70 to either side of the hero.
Enemy1204::Enemy1204()
    : Shooter("Enemy1204", {.path = "projectiles/enemy/pistol/pistol_bullet",
                            .turns = {0.0, scattering_angle, -scattering_angle},
                            .keep_range = 400,
                            .cooldown = 2.5,
                            .fire_range_max = 650,
                            .warning_range = 800,
                            .projectile_speed = 800}) {}

std::unique_ptr<Enemy> Enemy1204::build() {
  auto e = build_enemy<Enemy1204>(1204, {.fill = eng::Color::hex(0x4a5a6a),
                                         .outline = eng::Color::hex(0xffc24a),
                                         .outline_shape = EnemyStyle::Outline::spikes});
  e->add_shooter_parts(true);
  return e;
}

}  // namespace kel
