// The enemy pistol: a monster-held weapon that shoots one pistol bullet toward the weapon
// cycle's target each attack. No monster carries it.
#pragma once

#include "game/weapons/weapon_base.h"

namespace kel {

class EnemyPistol : public WeaponBase {
 public:
  EnemyPistol() : WeaponBase("EnemyPistol") {}
  void _enter_tree() override { weapon_role_type = "enemy"; }
  void after_setup() override;
  void set_range(double) override {}
  void atk(eng::Node* target) override;
};

}  // namespace kel
