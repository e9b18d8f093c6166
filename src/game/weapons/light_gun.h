// The light gun: fires no travelling shots. Each attack lays a beam (projectiles/
// laser_bullet.h) from its fire mark onto each of the enemies its search returns, as many
// as its beams plus the owner's extra ranged bullets; beams of earlier attacks go on
// beside the new ones. Its search radius is the range the fire cycle hands over, and each
// beam's leash is the range at the attack.
#pragma once

#include <vector>

#include "game/projectiles/laser_bullet.h"
#include "game/weapons/gun.h"

namespace kel {

class LightGun : public GunBase, public BeamGun {
 public:
  LightGun() : GunBase("LightGun") {}

  eng::Node2D* fire_mark() const { return fire_mark_; }
  void add_fire_mark(eng::Vec2 at);

  void atk(eng::Node* target) override;
  eng::Vec2 beam_origin() const override;
  std::vector<eng::Node*> get_nearest_enemies(int count) override { return WeaponBase::get_nearest_enemies(count); }

 private:
  eng::Node2D* fire_mark_ = nullptr;
};

}  // namespace kel
