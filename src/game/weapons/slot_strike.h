// Weapons that strike with a hitbox of their own on the slot of their skeleton, switched
// on for the weapon's alive time after each attack: the nipper and the rod. The slot shoots
// out toward the target while the window is open (up to the search radius) and comes back
// after. They search 500 px, and 500 × the weapon's `scale` once an attack has taken a
// changed scale. Every attack opens its own window (attack_window.h): one that comes while
// another is open strikes what the hitbox already holds and keeps it open for its own time.
#pragma once

#include "engine/physics/shape_2d.h"
#include "game/combat/damage_event.h"
#include "game/weapons/attack_window.h"
#include "game/weapons/weapon_base.h"

namespace kel {

class Hitbox;
class StrikeLook;

class SlotStrikeWeapon : public WeaponBase {
 public:
  static constexpr double SEARCH_RANGE = 500.0;
  // How fast the slot runs out and back, in px per second.
  static constexpr double kReachSpeed = 3000.0;
  // Where the slot rests: the muzzle.
  static constexpr double kRest = 64.0;
  using WeaponBase::WeaponBase;

  Hitbox* hitbox() const { return hitbox_; }
  int open_windows() const { return windows_.open_count(); }
  bool window_open() const { return windows_.is_open(); }

  // The scene's hitbox on the slot, with the look shown while it is on.
  void add_slot_hitbox(eng::Shape2D shape, StrikeLook* look);

  void init() override;
  void set_range(double) override {}
  void atk(eng::Node* target) override;
  void weapon_process(double delta) override;
  // Ignores a dodged hit; otherwise the hit flash on the enemy while its entity exists.
  void on_hit(const DamageEvent& event);

 protected:
  // The nipper looks at its target first; the rod has been turned by the fire cycle.
  virtual bool looks_first() const = 0;
  virtual const char* attack_animation() const = 0;

 private:
  AttackWindows windows_;
  Hitbox* hitbox_ = nullptr;
  StrikeLook* look_ = nullptr;
  double reach_ = 0.0;   // px from the grip while the window is open
  double length_ = 0.0;  // px from the grip now
};

}  // namespace kel
