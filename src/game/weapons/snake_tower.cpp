/*
 * Runs a planted weapon on its own clock: weapon_process adds up the frame time and frees the
 * tower once its age passes alive_time, while atk shoots a fan of bullets from the fire position.
 * The animations share track 0, so an attack takes over from whatever is playing and idle is
 * queued behind it again.
 */
#include "game/weapons/snake_tower.h"

#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/projectiles/projectile.h"
#include "game/projectiles/snake_bullet.h"
#include "game/projectiles/strike_node.h"

namespace kel {

void SnakeTower::set_cd(double v) {
  if (C_Weapon* w = c_weapon()) w->attr.set(WeaponAttr::cd, v);
}

void SnakeTower::init() {
  shape_radius = weapon_attr(WeaponAttr::atk_range);
  set_animation(0, "appear", false);
  add_animation(0, "idle", true);
}

void SnakeTower::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  if (!v || entity_id == eng::kNoEntity) return;
  set_animation(0, "attack", false);
  const eng::Vec2 dir = global_position().direction_to(v->victim_aim_position());
  const int count = static_cast<int>(weapon_attr(WeaponAttr::bullet_count));
  const std::string type = damage_type();
  eng::Node* layer = projectile_layer();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<SnakeBullet> b = build_snake_bullet();
    b->setup({.dir = bullet_rot(i, dir),
              .pos = fire_position(),
              .shooter = owner_id(),
              .weapon = entity_id,
              .damage_type = type,
              .distance = static_cast<double>(real_distance())});
    place_deferred(layer, std::move(b));
  }
  add_animation(0, "idle", true);
}

void SnakeTower::look(eng::Vec2 target_pos) {
  // Only x is compared, so a target straight above or below gets scale 1.
  set_scale({target_pos.x > global_position().x ? -1.0 : 1.0, 1.0});
}

void SnakeTower::weapon_process(double delta) {
  delta_sum_ += eng::to_nanos(delta);
  // The comparison is strict: with an alive time of 5, a tower aged exactly 5 seconds stays until
  // a later step.
  if (entity_id != eng::kNoEntity && age() > alive_time) weapon_free();
}

}  // namespace kel
