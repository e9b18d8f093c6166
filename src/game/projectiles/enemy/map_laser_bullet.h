// The laser emitter's bolt: an entity bullet at 600 px/s that ends after its range or at its
// first damaging hit (an extension hit of the emitter's ranged damage); a dodged bolt flies
// on. It has no hit effect.
#pragma once

#include <memory>
#include <string>

#include "game/projectiles/enemy/enemy_entity_bullet.h"

namespace kel {

class MapLaserBullet : public EnemyEntityBullet {
 public:
  static constexpr const char* kScene = "projectiles/map_laser_bullet/map_laser_bullet";
  static constexpr double kSpeed = 600.0;
  MapLaserBullet();
  static std::unique_ptr<MapLaserBullet> build() { return std::make_unique<MapLaserBullet>(); }
  void hit_target(const DamageEvent& event) override;

 protected:
  // For the bolts that fly the same way but look and hit otherwise.
  MapLaserBullet(std::string name, eng::Color color, DamageEventType kind);
};

}  // namespace kel
