// 1202, the saw thrower: a melee swing ("attack1") with a weapon hitbox on the weapon bone.
// It is a "CUTTER_MAN": a disc cutter that reaches it is caught ("hold"), swung ("attack2")
// and thrown at the hero; while it catches it stands and ignores the swing's "fire" events.
#pragma once

#include "game/enemies/enemy_base.h"
#include "game/enemies/melee_weapon.h"
#include "game/enemies/operator_enemy.h"

namespace kel {

class Enemy1202 : public OperatorEnemy<EnemyBase> {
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
  eng::Signal<> catched_cutter;

  // The catch sequence of a cutter that reached it, ending in its throw.
  void catch_cutter() override;
  void throw_cutter();

 private:
  eng::Task<> catch_task();
  MeleeWeapon weapon_;
};

}  // namespace kel
