// The steam pipe's cream shot: it flies and ends as the laser emitter's bolt does, but hits
// by the enemy-bullet rules, so that the pipe's own hit buffs fire on the hero it reaches
// (the pipe carries the one that smears the screen with cream).
#pragma once

#include <memory>

#include "game/projectiles/enemy/map_laser_bullet.h"

namespace kel {

class MapCreamBullet : public MapLaserBullet {
 public:
  static constexpr const char* kScene = "projectiles/map_cream_bullet/map_cream_bullet";
  MapCreamBullet();
  static std::unique_ptr<MapCreamBullet> build() { return std::make_unique<MapCreamBullet>(); }
};

}  // namespace kel
