// The earthquake of the walking-earthquake suit: a short ground blast under the hero that
// strikes the monsters standing in it once, as extension damage of the hero.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/ecs/component.h"

namespace kel {

class Hitbox;

class EarthquakeEffect : public eng::Node2D {
 public:
  static constexpr double kRadius = 220.0;
  static constexpr double kLifetime = 0.4;

  EarthquakeEffect();
  // Before it enters the tree.
  void setup(eng::Vec2 position, eng::EntityId owner, std::string damage_type, double damage_const_rate);

  Hitbox* hitbox() const { return hitbox_; }
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  Hitbox* hitbox_ = nullptr;
  eng::Nanos age_ = 0;
};

// Places one on the under-effect layer; nothing without the layer.
void spawn_earthquake(eng::Vec2 position, eng::EntityId owner, const std::string& damage_type,
                      double damage_const_rate);

}  // namespace kel
