// The pool a nuclear pipe leaks: an extension hit of its melee damage on the hero that wades
// in, and a buff area that strengthens the monsters in it ("b-map-100003" damage rate,
// "b-map-100004" speed). Each growth step adds 0.2 to its scale and moves it 10 px along the
// flow; steps are counted, so it stops after exactly 35 of them (scale 8.0). Its boxes are
// never re-armed: what is in it is hit once, as it enters or as the pool grows over it.
#pragma once

#include <memory>

#include "game/enemies/hazards/map_hazard.h"

namespace kel {

class Hitbox;

class NuclearWater : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/nuclear_pipe/nuclear_water";
  static constexpr int kMaxSteps = 35;
  static constexpr double kScaleStep = 0.2;
  static constexpr double kMoveStep = 10.0;  // px along the flow
  static constexpr double kRadius = 40.0;    // px at scale 1

  NuclearWater();
  static std::unique_ptr<NuclearWater> build() { return std::make_unique<NuclearWater>(); }

  eng::Vec2 dir;
  void setup(double damage_value, eng::Vec2 pos) override;
  // One growth step; nothing after the last.
  void expand();
  int steps() const { return steps_; }
  double water_scale() const { return 1.0 + kScaleStep * steps_; }
  Hitbox* hitbox() const { return hitbox_; }
  Hitbox* buff_box() const { return buff_box_; }

  void _ready() override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::Vec2 start_;
  int steps_ = 0;
  Hitbox* hitbox_ = nullptr;
  Hitbox* buff_box_ = nullptr;
};

}  // namespace kel
