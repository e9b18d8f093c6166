// What the shooters (1203, 1204, 1206) share: the attack logic calls `animate_fire` when its
// cooldown is over and the hero is in the fire band; "attack" plays once on its own track,
// the skeleton's "fire" event releases the shot(s) from the muzzle, and the logic is told
// when the animation has run its length. The head shows anger while the hero is within the
// warning range. Shooters that hold an aim sprite turn it at the hero and pin it to the
// weapon bone when they fire.
#pragma once

#include <string>
#include <vector>

#include "engine/core/task.h"
#include "game/enemies/enemy_base.h"

namespace kel {

class VirtualWeapon;

struct ShooterDesc {
  std::string path;                 // the projectile scene
  std::vector<double> turns{0.0};   // degrees off the aim, in firing order
  double keep_range = 450.0;        // px it keeps from the hero
  double cooldown = 2.0;            // s
  double fire_range_max = 700.0;    // px
  double warning_range = 900.0;     // px
  double projectile_speed = 900.0;  // px/s
};

class Shooter : public EnemyBase {
 public:
  Shooter(std::string name, ShooterDesc desc);

  ShooterDesc desc;

  void on_ready() override;
  void animate_fire() override;
  void animate_fire_end() {}
  void animate_warning_start() override;
  void animate_warning_end() override;
  void _handle_fire(const eng::TrackEntryRef& entry, const std::string& event);
  // One projectile from `pos` along `dir`.
  void fire_with_dir(eng::Vec2 dir, eng::Vec2 pos);
  // Where the shots leave: the weapon bone (the muzzle slot rides on it).
  eng::Vec2 muzzle_point() const;
  eng::SkeletonSprite* angry_node() const { return angry_; }
  VirtualWeapon* aim_sprite() const { return aim_sprite_; }

 protected:
  // The scene's extra parts: the angry head and, for the gunmen, the aim sprite.
  void add_shooter_parts(bool aim_sprite);

 private:
  eng::Task<> fire_task();
  eng::SkeletonSprite* angry_ = nullptr;
  VirtualWeapon* aim_sprite_ = nullptr;
};

}  // namespace kel
