/*
 * Aims one bullet from the fire position at the target's aim position, hands it to the effect
 * layer and then emits weapon_fired; a target that is no victim, or a missing layer, ends the
 * attack before a bullet is built or the signal goes out.
 */
#include "game/weapons/enemy_pistol.h"

#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/projectiles/enemy/pistol_bullet.h"
#include "game/projectiles/strike_node.h"

namespace kel {

void EnemyPistol::after_setup() { shape_radius = weapon_attr(WeaponAttr::atk_range); }

void EnemyPistol::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  eng::Node* layer = combat::effect_layer();
  if (!v || !layer) return;
  const eng::Vec2 from = fire_position();
  auto bullet = PistolBullet::build();
  bullet->setup(from.direction_to(v->victim_aim_position()), owner_id(), entity_id, damage_type(), from,
                weapon_attr(WeaponAttr::atk_range));
  place_or_end(layer, std::move(bullet));
  weapon_fired.emit();
}

}  // namespace kel
