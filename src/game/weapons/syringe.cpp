/*
 * Makes each stab a carrier of its own and places it under the syringe's parent, so it does not
 * inherit the syringe's turn or scale. Without a victim or an entity the attack ends before the
 * weapon even turns.
 */
#include "game/weapons/syringe.h"

#include "game/combat/combat_context.h"
#include "game/projectiles/melee_bullet.h"
#include "game/projectiles/strike_node.h"

namespace kel {

void Syringe::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  if (!v || entity_id == eng::kNoEntity) return;
  const eng::Vec2 aim = v->victim_aim_position();
  look(aim);
  const eng::Vec2 dir = global_position().direction_to(aim);
  std::unique_ptr<MeleeBulletBase> stab = build_melee_bullet_base();
  stab->setup(dir, global_position(), weapon_attr(WeaponAttr::atk_range), weapon_attr(WeaponAttr::alive_time),
              owner_id(), entity_id, damage_type());
  stab->set_scale(kStabScale);
  place_or_end(parent(), std::move(stab));
  if (WeaponHolder* h = holder()) h->fire_show();
  set_animation(1, "attack", false);
}

}  // namespace kel
