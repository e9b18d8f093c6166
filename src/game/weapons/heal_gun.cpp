/*
 * Keeps the weapon's target list from a circular area of its own and heals the first entry below
 * full health. The area's enter and exit signals add and erase bodies on the C_WeaponFire
 * component, patient() chooses from that list at the moment of the attack, and atk sends the
 * bullet from the fire mark. add_heal_parts has to run before after_setup, or the circle keeps its
 * starting radius of 1 instead of the weapon's range.
 */
#include "game/weapons/heal_gun.h"

#include "engine/physics/area_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/projectiles/enemy/heal_gun_bullet.h"
#include "game/projectiles/strike_node.h"

namespace kel {

HealGun::HealGun() : WeaponBase("heal_gun") {}

void HealGun::add_heal_parts(eng::Vec2 muzzle) {
  add_parts(muzzle, 0);
  fire_mark_ = make_child<eng::Node2D>("fire_mark");
  fire_mark_->set_position(muzzle);
  auto area = std::make_unique<eng::Area2D>("HealArea");
  heal_shape_ = area->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{1.0});
  // The area sits on no layer itself and looks only for enemy bodies.
  area->set_collision_layer(0);
  area->set_collision_mask(CollisionLayer::ENEMY_BODY);
  heal_area_ = add_child(std::move(area));
  heal_area_->body_entered.connect(this, [this](eng::PhysicsBody2D* b) { _on_heal_area_body_entered(b); });
  heal_area_->body_exited.connect(this, [this](eng::PhysicsBody2D* b) { _on_heal_area_body_exited(b); });
}

void HealGun::_enter_tree() {
  WeaponBase::_enter_tree();
  weapon_role_type = "enemy";
}

void HealGun::after_setup() {
  shape_radius = weapon_attr(WeaponAttr::atk_range);
  // The area reaches as far as the gun.
  if (heal_shape_) heal_shape_->set_shape(eng::CircleShape2D{shape_radius});
}

void HealGun::_on_heal_area_body_entered(eng::PhysicsBody2D* body) {
  // A body that enters while the gun has no entity is not taken in.
  if (entity_id == eng::kNoEntity || !body || !body->is_in_group("ENEMY")) return;
  auto* f = dynamic_cast<FighterBase*>(body);
  if (!f || f->entity_id == owner_id()) return;
  if (C_WeaponFire* fire = c_weapon_fire()) fire->add_target(body);
}

void HealGun::_on_heal_area_body_exited(eng::PhysicsBody2D* body) {
  // Looser than the entry check: neither the gun's nor the body's entity matters here, so a body
  // can still be taken off the list after its entity has gone.
  if (!body || !body->is_in_group("ENEMY")) return;
  if (C_WeaponFire* fire = c_weapon_fire()) fire->erase_target(body);
}

eng::Node* HealGun::patient() const {
  C_WeaponFire* fire = c_weapon_fire();
  if (!fire) return nullptr;
  for (eng::Node* n : fire->live_targets()) {
    auto* f = dynamic_cast<FighterBase*>(n);
    // A listed node can outlive its entity, so the entity is looked up before the attributes are
    // read.
    if (!f || !combat::find_entity(f->entity_id)) continue;
    C_RoleAttr* a = f->c_role_attr();
    // Hurt means strictly below the maximum: 80 of 100 is chosen, 100 of 100 is passed over.
    if (a && a->get_attr(Attr::max_hp) > a->hp()) return n;
  }
  return nullptr;
}

void HealGun::atk(eng::Node*) {
  auto* p = dynamic_cast<FighterBase*>(patient());
  if (!p) return;
  eng::Node* layer = combat::effect_layer();
  if (!layer) return;
  const eng::Vec2 from = fire_mark_ ? fire_mark_->global_position() : fire_position();
  auto bullet = HealGunBullet::build();
  bullet->setup(from.direction_to(p->aim_position), owner_id(), entity_id, damage_type(), from,
                weapon_attr(WeaponAttr::atk_range));
  place_or_end(layer, std::move(bullet));
  weapon_fired.emit();
}

}  // namespace kel
