// 1202, the saw thrower: a melee swing ("attack1") with a weapon hitbox on the weapon bone.
// While it catches a disc cutter it ignores the swing's "fire" events.
#pragma once

#include "game/enemies/enemy_base.h"
#include "game/enemies/melee_weapon.h"

namespace kel {

class Enemy1202 : public EnemyBase {
 public:
  Enemy1202();
  static std::unique_ptr<Enemy> build();
  void on_ready() override;
  void animate_fire() override;
  void animate_fire_end() { weapon_.set_on(false); }
  void _on_animation_event(const eng::TrackEntryRef& entry, const std::string& event);
  void destroy() override;
  MeleeWeapon& weapon() { return weapon_; }

  // Set while the monster catches a disc cutter.
  bool catching_cutter = false;

 private:
  MeleeWeapon weapon_;
};

}  // namespace kel
