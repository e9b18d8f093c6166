// 1102, the baguette bruiser: a melee swing ("attack") whose weapon hitbox rides the weapon
// bone, and an angry head while the hero is within its warning range.
#pragma once

#include "game/enemies/enemy_base.h"
#include "game/enemies/melee_weapon.h"

namespace kel {

class Enemy1102 : public EnemyBase {
 public:
  Enemy1102();
  // The scene: the common parts, the weapon on its bone and the angry head.
  static std::unique_ptr<Enemy> build();
  void on_ready() override;
  void animate_fire() override;
  void animate_fire_end() { weapon_.set_on(false); }
  void animate_warning_start() override;
  void animate_warning_end() override;
  void _on_animation_event(const eng::TrackEntryRef& entry, const std::string& event);
  void destroy() override;
  MeleeWeapon& weapon() { return weapon_; }
  eng::SkeletonSprite* angry_node() const { return angry_; }

 private:
  MeleeWeapon weapon_;
  eng::SkeletonSprite* angry_ = nullptr;
};

}  // namespace kel
