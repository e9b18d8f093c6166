// The syringe: a quick stab (a melee carrier squeezed thin) along the aim line, its weapon
// range long, from the hero's hand mount. It searches 200 px around itself.
#pragma once

#include "game/weapons/weapon_base.h"

namespace kel {

class Syringe : public WeaponBase {
 public:
  static constexpr double kSearchRadius = 200.0;
  static constexpr eng::Vec2 kStabScale{0.5, 0.4};
  Syringe() : WeaponBase("Syringe") {}
  void init() override { shape_radius = kSearchRadius; }
  // The range of the fire cycle only reaches its stab's budget.
  void set_range(double) override {}
  void atk(eng::Node* target) override;
};

}  // namespace kel
