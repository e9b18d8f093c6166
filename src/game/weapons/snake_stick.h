// The snake stick: each attack plants a fan of snake towers (snake_tower.h) 100 px around
// the hero, as many as its own bullets (the owner's extra bullets do not count). A tower is
// a weapon of its own, set up from the weapon row of the stick's id followed by "0". A
// stick whose tower row is missing, or names no tower scene, idles (logged once).
#pragma once

#include "game/weapons/weapon_base.h"

namespace kel {

class SnakeStick : public WeaponBase {
 public:
  static constexpr double kSearchRadius = 500.0;
  static constexpr double kTowerDistance = 100.0;
  SnakeStick() : WeaponBase("SnakeStick") {}

  // The row of its towers: its own id with "0" appended.
  std::string tower_row_id() const;

  void init() override { shape_radius = kSearchRadius; }
  void set_range(double) override {}
  void atk(eng::Node* target) override;
};

}  // namespace kel
