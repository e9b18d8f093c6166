// A bomb barrel: the first touch of the hero or a monster lights its 2 s fuse; then a map
// bomb goes off where it stands (an extension hit of the barrel's melee damage) and the
// barrel hides; when the blast is over an oil fire is announced at its place and the barrel
// ends. Touches are tested by distance.
#pragma once

#include <memory>

#include "engine/core/clock.h"
#include "game/enemies/hazards/map_hazard.h"

namespace kel {

class BombBarrel : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/bomb_barrel/bomb_barrel";
  static constexpr double alive_time = 2.0;     // s of fuse
  static constexpr double kTouchRadius = 70.0;  // px from a body's centre

  BombBarrel();
  static std::unique_ptr<BombBarrel> build() { return std::make_unique<BombBarrel>(); }

  bool is_fire() const { return is_fire_; }
  bool exploded() const { return exploded_; }

  void _on_bomb_bombed();
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  bool touched() const;
  void explode();

  bool is_fire_ = false;
  bool exploded_ = false;
  eng::Nanos fuse_ = 0;
};

}  // namespace kel
