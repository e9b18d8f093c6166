// 1302, the hot-headed rebar worker: enters by itself (appear, then run), swings
// ("attack") with a weapon hitbox on the weapon bone, and loops "angry" on its head track
// while the hero is within its warning range. Its weapon is armed, and its events heard,
// only once the entrance is over.
#pragma once

#include "game/enemies/enemy.h"
#include "game/enemies/melee_weapon.h"

namespace kel {

class Enemy1302 : public Enemy {
 public:
  Enemy1302();
  static std::unique_ptr<Enemy> build();
  void on_ready() override;
  void animate_fire() override;
  void animate_fire_end() { weapon_.set_on(false); }
  void animate_warning_start() override;
  void animate_warning_end() override;
  void _on_animation_event(const eng::TrackEntryRef& entry, const std::string& event);
  void destroy() override;
  MeleeWeapon& weapon() { return weapon_; }

 private:
  eng::Task<> entrance();
  MeleeWeapon weapon_;
};

}  // namespace kel
