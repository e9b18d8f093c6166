/*
 * Drives one lasting cloud instead of building a bullet for each attack. add_cloud hangs it on a
 * holder node, init gives it its ids, life and tick, atk sets it going, and destroy ends it before
 * the base class tears the weapon down. The cloud is looked up under the holder each time, and its
 * steps are skipped when there is none.
 */
#include "game/weapons/spray.h"

#include "game/combat/fighter_base.h"
#include "game/projectiles/spray_bullet.h"

namespace kel {

void Spray::add_cloud(eng::Vec2 at) {
  spray_b_pos_ = make_child<eng::Node2D>("spray_b_pos");
  spray_b_pos_->set_position(at);
  spray_b_pos_->add_child(build_spray_bullet());
}

SprayBullet* Spray::spray_bullet() const {
  return spray_b_pos_ ? spray_b_pos_->find_child_of_type<SprayBullet>(false) : nullptr;
}

void Spray::init() {
  shape_radius = kSearchRadius;
  const double tick = effect_tick_length(weapon_attr(WeaponAttr::effect_cd), weapon_attr(WeaponAttr::effect_speed),
                                         owner_attr(Attr::effect_speed));
  const double b = area_scale();
  if (SprayBullet* cloud = spray_bullet()) {
    cloud->setup({}, weapon_attr(WeaponAttr::alive_time), owner_id(), entity_id, damage_type(), tick, b, {});
  }
}

void Spray::atk(eng::Node*) {
  if (entity_id == eng::kNoEntity) return;
  const double b = area_scale();
  // The size starts at 1.0, so a first attack at 1.5 widens the search to 495 px; later attacks
  // skip this until the size changes.
  if (b != atk_scale) {
    atk_scale = b;
    set_atk_scale();
  }
  if (SprayBullet* cloud = spray_bullet()) cloud->atk();
  if (WeaponHolder* h = holder()) h->fire_show();
  set_time_scale(0.7);
  set_animation(1, "animation", false);
}

void Spray::set_atk_scale() {
  shape_radius = kSearchRadius * atk_scale;
  if (SprayBullet* cloud = spray_bullet()) cloud->set_scale({atk_scale, atk_scale});
}

void Spray::destroy() {
  if (spray_b_pos_) {
    for (const auto& c : spray_b_pos_->children()) {
      if (auto* d = dynamic_cast<Destroyable*>(c.get())) d->_destroy();
    }
  }
  WeaponBase::destroy();
}

}  // namespace kel
