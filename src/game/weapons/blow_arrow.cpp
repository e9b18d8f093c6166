/*
 * Fires a fan of darts from the muzzle towards the victim's aim point, then shows the shot on the
 * holder and the weapon. All darts of one attack share the same origin and base direction.
 */
#include "game/weapons/blow_arrow.h"

#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/projectiles/blow_arrow_bullet.h"

namespace kel {

void BlowArrow::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  C_Weapon* w = c_weapon();
  C_WeaponFire* f = c_weapon_fire();
  // Without a victim or either weapon component the attack ends before any dart or animation.
  if (!v || !w || !f) return;
  const eng::Vec2 from = fire_position();
  const eng::Vec2 fan = from.direction_to(v->victim_aim_position());
  const int count = static_cast<int>(w->attr.get(WeaponAttr::bullet_count));
  eng::Node* layer = projectile_layer();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<BlowArrowBullet> dart = build_blow_arrow_bullet();
    dart->setup({.dir = bullet_rot(i, fan),
                 .pos = from,
                 .shooter = owner_id(),
                 .weapon = entity_id,
                 .damage_type = f->damage_type,
                 .distance = static_cast<double>(f->real_distance)});
    if (layer) {
      layer->add_child(std::move(dart));
    } else if (dart->entity_id != eng::kNoEntity) {
      // With no layer the dart is destroyed at the end of this pass, so its entity must be taken
      // out of the registry here.
      combat::registry()->remove(dart->entity_id);
    }
  }
  if (WeaponHolder* h = holder()) h->fire_show();
  set_animation(1, "animation", false);
}

}  // namespace kel
