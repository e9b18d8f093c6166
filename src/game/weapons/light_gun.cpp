/*
 * Turns one attack into a set of laser beams, one for each enemy the nearest-enemy search returns.
 * The cycle's target decides whether the attack happens and where the gun looks, but the beams go
 * to the search results. Tick length, life and link count are worked out once before the loop, so
 * the beams of one attack share them.
 */
#include "game/weapons/light_gun.h"

#include "game/combat/combat_context.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/projectiles/projectile.h"
#include "game/projectiles/strike_node.h"

namespace kel {

void LightGun::add_fire_mark(eng::Vec2 at) {
  fire_mark_ = make_child<eng::Node2D>("fire_mark");
  fire_mark_->set_position(at);
}

// Worked out at each call, so the origin follows the gun as it moves and turns.
eng::Vec2 LightGun::beam_origin() const { return fire_mark_ ? fire_mark_->global_position() : fire_position(); }

void LightGun::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  if (!v || entity_id == eng::kNoEntity) return;
  look(v->victim_aim_position());
  set_animation(1, "attack", false);
  // This is an upper limit: 1 beam plus 2 extra asks for 3 enemies, and a search that finds 2 lays
  // 2 beams.
  const int count = static_cast<int>(weapon_attr(WeaponAttr::bullet_count) + owner_attr(Attr::ranged_bullet_count));
  const double tick = effect_tick_length(weapon_attr(WeaponAttr::effect_cd), weapon_attr(WeaponAttr::effect_speed),
                                         owner_attr(Attr::effect_speed));
  const double alive = weapon_attr(WeaponAttr::alive_time);
  const int links = static_cast<int>(weapon_attr(WeaponAttr::attached_count));
  const std::string type = damage_type();
  eng::Node* layer = projectile_layer();
  for (eng::Node* enemy : get_nearest_enemies(count)) {
    std::unique_ptr<LaserBullet> beam = build_laser_bullet();
    beam->setup(owner_id(), entity_id, this, enemy, alive, tick, type, links, real_distance());
    place_or_end(layer, std::move(beam));
  }
  if (WeaponHolder* h = holder()) h->fire_show();
  if (Services* s = services_if_any()) s->music_res().ui_sound_play("sound_fire_rifle");
}

}  // namespace kel
