// 1106, the charging loaf (frame-animated): walks at the hero and, off its 5 s cooldown and
// within 800 px, stops, winds up for 1.5 s and dashes straight at where the hero stood, up
// to 500 px or into a wall. Its body hurts on contact; knockback and stagger do not touch
// it while it charges.
#pragma once

#include <memory>

#include "game/enemies/behaviors/charge/charge_leaves.h"
#include "game/enemies/enemy_base.h"
#include "game/enemies/melee_weapon.h"

namespace kel {

class Enemy1106 : public EnemyFrame, public Charger {
 public:
  static constexpr double kWindupMs = 1500.0;
  Enemy1106();
  static std::unique_ptr<Enemy> build();

  void on_ready() override;
  void animate_fire() override {}
  void animate_fire_end() { weapon_.set_on(false); }
  void _on_animation_event(const eng::TrackEntryRef& entry, const std::string& event);
  void destroy() override;
  MeleeWeapon& weapon() { return weapon_; }

  // --- the charge
  double windup_ms() const override { return kWindupMs; }
  void set_can_attack(bool on) override { can_attack = on; }
  void charge_windup_look() override { set_frame_animation("xuli", true); }
  void charge_dash_look() override { set_frame_animation("run_fast", false); }

 private:
  MeleeWeapon weapon_;
};

}  // namespace kel
