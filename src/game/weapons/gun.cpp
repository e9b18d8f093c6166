/*
 * Holds the range a gun is given until the gun can use it, and turns one attack into a fan of
 * bullets. FanGun::atk checks the victim and both weapon components first, turns the gun, and then
 * passes each bullet through the spread and prepare hooks on its way to the effect layer.
 */
#include "game/weapons/gun.h"

#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/projectiles/bullet.h"

namespace kel {

void GunBase::set_range(double v) {
  if (is_inside_tree()) {
    shape_radius = v;
  } else {
    pending_range_ = v;
  }
}

void GunBase::init() {
  // A negative value means nothing is waiting, so an early range of 0 still counts.
  if (pending_range_ >= 0) {
    shape_radius = pending_range_;
    pending_range_ = -1.0;
  }
}

void FanGun::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  C_Weapon* w = c_weapon();
  C_WeaponFire* f = c_weapon_fire();
  if (!v || !w || !f) return;
  const eng::Vec2 aim = v->victim_aim_position();
  look(aim);
  const eng::Vec2 from = muzzle();
  const eng::Vec2 fan = from.direction_to(aim);
  set_animation(1, "attack", false);
  // A fraction is dropped: 2 + 1.5 gives 3 bullets. A sum below 1 gives none, though the
  // animation, the fire show and the sound still run.
  const int count =
      static_cast<int>(w->attr.get(WeaponAttr::bullet_count) + owner_attr(Attr::ranged_bullet_count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<Bullet> b = build_bullet();
    b->setup({.dir = spread(bullet_rot(i, fan)),
              .pos = from,
              .shooter = owner_id(),
              .weapon = entity_id,
              .damage_type = f->damage_type,
              .distance = static_cast<double>(f->real_distance)});
    prepare(*b);
    add_to_effect_layer(std::move(b));
  }
  if (WeaponHolder* h = holder()) h->fire_show();
  if (Services* s = services_if_any()) s->music_res().ui_sound_play(sound());
}

}  // namespace kel
