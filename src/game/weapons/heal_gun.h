// The heal gun a healer monster carries: a weapon entity of its own, fired by the weapon
// cycle like any weapon, that ignores the cycle's target and shoots a heal bullet at the
// first hurt fellow monster inside its area (in the order they came in); with none it does
// nothing. Its holder is never among its patients.
#pragma once

#include "game/weapons/weapon_base.h"

namespace eng {
class CollisionShape2D;
}

namespace kel {

class HealGun : public WeaponBase {
 public:
  HealGun();

  eng::Node2D* fire_mark() const { return fire_mark_; }
  void add_heal_parts(eng::Vec2 muzzle);

  void after_setup() override;
  void set_range(double) override {}
  void atk(eng::Node* target) override;
  // The first hurt monster of its area that still exists (null when none).
  eng::Node* patient() const;

  void _on_heal_area_body_entered(eng::PhysicsBody2D* body);
  void _on_heal_area_body_exited(eng::PhysicsBody2D* body);

  void _enter_tree() override;

 private:
  eng::Node2D* fire_mark_ = nullptr;
  eng::Area2D* heal_area_ = nullptr;
  eng::CollisionShape2D* heal_shape_ = nullptr;
};

}  // namespace kel
