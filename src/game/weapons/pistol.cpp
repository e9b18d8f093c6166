/*
 * Fills in two hooks of the shared fan attack: where the bullets start and what each one carries.
 * Until add_fire_mark has run, muzzle falls back to the common fire position; without a weapon
 * component, prepare leaves the bullet's division settings alone.
 */
#include "game/weapons/pistol.h"

#include "game/combat/c_weapon.h"
#include "game/projectiles/projectile.h"

namespace kel {

void Pistol::add_fire_mark(eng::Vec2 at) {
  fire_mark_ = make_child<eng::Node2D>("fire_mark");
  fire_mark_->set_position(at);
}

eng::Vec2 Pistol::muzzle() const { return fire_mark_ ? fire_mark_->global_position() : fire_position(); }

void Pistol::prepare(PlayerProjectile& bullet) const {
  C_Weapon* w = c_weapon();
  if (!w) return;
  bullet.set_division(static_cast<int>(w->attr.get(WeaponAttr::division_count)),
                      w->attr.get(WeaponAttr::division_prob), w->attr.get(WeaponAttr::division_damage_rate),
                      w->attr.get(WeaponAttr::division_distance));
}

}  // namespace kel
