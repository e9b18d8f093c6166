// The boomerang's throw: it spins, flies out at 1500 px/s over its budget, then heads back
// to wherever its weapon is now and ends once within 100 px of it (the weapon then plays
// its catch). Every enemy it meets, out or back, is hurt: the first damaging hit in full,
// every later one at a quarter. No pierce limit; a weapon gone while it flies ends it.
#pragma once

#include <memory>
#include <string>

#include "game/projectiles/projectile.h"

namespace kel {

// What the throw asks of the weapon it returns to.
class BoomerangCatcher {
 public:
  virtual ~BoomerangCatcher() = default;
  virtual void show_back() = 0;
};

class BoomerangBullet : public Projectile {
 public:
  static constexpr double kSpeed = 1500.0;
  static constexpr double kReturnDistance = 100.0;
  static constexpr double kSpin = 0.2;         // rad per frame
  static constexpr double kLaterHitRate = 0.25;
  BoomerangBullet();

  bool is_back = false;
  eng::EntityId weapon_attr_id = eng::kNoEntity;

  // Before it enters the tree: places it and builds its entity.
  void setup(const ProjectileDesc& desc);

  void hit_target(const DamageEvent& event) override;
  void hit_effect(const DamageEvent& event) override;
  void _ready() override;

 protected:
  void frame_step(double delta) override;
};

std::unique_ptr<BoomerangBullet> build_boomerang_bullet();

}  // namespace kel
