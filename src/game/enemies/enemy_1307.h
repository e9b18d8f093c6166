// 1307, the healer: keeps its distance and carries the heal gun in its muzzle slot, which
// the weapon cycle fires at the first hurt fellow monster in its range (never at the hero,
// never at the healer itself). Its weapon row is the enemy weapon table's; a row that is
// missing leaves it without a gun (said once).
#pragma once

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "game/enemies/enemy_base.h"
#include "game/weapons/heal_gun.h"

namespace kel {

class Enemy1307 : public EnemyBase {
 public:
  static constexpr const char* kHealGunRow = "w-e-100002";
  Enemy1307();
  static std::unique_ptr<Enemy> build();

  std::string weapon_id = kHealGunRow;

  void on_ready() override;
  void destroy() override;
  HealGun* heal_gun() const { return heal_gun_.get(); }

 private:
  eng::NodeRef<HealGun> heal_gun_;
};

}  // namespace kel
