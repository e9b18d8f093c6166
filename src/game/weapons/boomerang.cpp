/*
 * Throws a fan of boomerangs at the victim's aim point and switches to the return animation when
 * told to. Unlike the blow arrow, the attack turns the weapon itself, before it reads the muzzle
 * position.
 */
#include "game/weapons/boomerang.h"

#include "game/combat/combat_context.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/projectiles/strike_node.h"

namespace kel {

void Boomerang::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  if (!v || entity_id == eng::kNoEntity) return;
  const eng::Vec2 aim = v->victim_aim_position();
  look(aim);
  const eng::Vec2 from = fire_position();
  const eng::Vec2 fan = from.direction_to(aim);
  set_animation(1, "attack", false);
  // The two counts are added before the fraction is dropped: 1.5 and 0.5 give 2 boomerangs.
  const int count = static_cast<int>(weapon_attr(WeaponAttr::bullet_count) + owner_attr(Attr::ranged_bullet_count));
  const double size = area_scale();
  Gd* g = gd_if_any();
  eng::Node* layer = g ? g->babylayer.get() : nullptr;
  const std::string type = damage_type();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<BoomerangBullet> b = build_boomerang_bullet();
    b->setup({.dir = bullet_rot(i, fan),
              .pos = from,
              .shooter = owner_id(),
              .weapon = entity_id,
              .damage_type = type,
              .distance = static_cast<double>(real_distance())});
    b->set_scale({size, size});
    // Ownership passes on here even when the layer is null, so the pointer must not be used
    // afterwards.
    place_or_end(layer, std::move(b));
  }
  if (WeaponHolder* h = holder()) h->fire_show();
}

void Boomerang::show_back() {
  set_animation(1, "back", false);
  add_animation(0, "idle", false);
}

}  // namespace kel
