#include "game/weapons/katana.h"

#include "game/combat/combat_context.h"
#include "game/projectiles/melee_bullet.h"

namespace kel {

void Katana::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  if (!v || entity_id == eng::kNoEntity) return;
  const eng::Vec2 dir = global_position().direction_to(v->victim_aim_position());
  const double s = weapon_attr(WeaponAttr::scale);
  // The next look flips it back to ±const_scale.
  if (scale() != eng::Vec2{s, s}) set_scale({s, s});
  std::unique_ptr<MeleeBulletBase> blade = build_melee_bullet_base();
  blade->setup(dir, fire_position(), weapon_attr(WeaponAttr::atk_range), weapon_attr(WeaponAttr::alive_time),
               owner_id(), entity_id, damage_type(), weapon_attr(WeaponAttr::bullet_scale));
  // A quarter turn counter-clockwise on screen: the blade starts to one side of the hand
  // and sweeps past it to the other.
  const eng::Vec2 r = dir.rotated(-eng::kPi / 2);
  blade->set_move_cfg(r, kSweep, r * -kSweepStart);
  blade->speed = kSweepSpeed;
  place_or_end(parent(), std::move(blade));
  if (WeaponHolder* h = holder()) h->fire_show();
  set_animation(1, "attack", false);
}

}  // namespace kel
