// 1208, the charging brute (skeletal): swings at the hero when it is close ("attack1", its
// weapon hitbox on for the whole swing) and charges like 1106 with a 1.6 s wind-up. It never
// starts a charge in the middle of a swing, nor swings during a charge.
#pragma once

#include <memory>

#include "engine/core/task.h"
#include "game/enemies/behaviors/charge/charge_leaves.h"
#include "game/enemies/enemy_base.h"
#include "game/enemies/melee_weapon.h"

namespace kel {

class Enemy1208 : public EnemyBase, public Charger {
 public:
  static constexpr double kWindupMs = 1600.0;
  Enemy1208();
  static std::unique_ptr<Enemy> build();

  bool can_attack = true;

  void on_ready() override;
  void animate_fire() override;
  void animate_fire_end();
  void destroy() override;
  MeleeWeapon& weapon() { return weapon_; }

  // --- the charge
  double windup_ms() const override { return kWindupMs; }
  bool charge_held() const override;
  void set_can_attack(bool on) override { can_attack = on; }
  void charge_windup_look() override;
  void charge_dash_look() override;
  void charge_end_look() override;

 private:
  eng::Task<> swing();
  MeleeWeapon weapon_;
};

}  // namespace kel
