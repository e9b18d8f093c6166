// The punch wave of the mid bosses 2101 and 2201: a band that flies straight at its speed
// for `keep_alive` seconds and strikes the hero once in the boss's name (its "melee_damage"
// with its damage rate, times the wave's factor), then is gone. A wave whose boss has died
// deals the box's preset damage, none, and flies on harmlessly.
#pragma once

#include <cstdint>

#include "engine/core/canvas_item.h"
#include "engine/core/math.h"
#include "engine/ecs/component.h"

namespace kel {

class Boss;
class Hitbox;

class PunchEffect : public eng::Node2D {
 public:
  static constexpr const char* kScene = "entities/enemy/2101/punch_effect";
  static constexpr double kReach = 100.0;  // start offset along the locked aim

  PunchEffect();
  double keep_alive = 5.0;
  double speed = 800.0;
  eng::Color tint = eng::colors::white;

  void set_data(eng::EntityId entity_id, eng::Vec2 dir, eng::Vec2 pos, double damage_const_rate = 1.0);
  eng::Vec2 direction() const { return dir_; }
  Hitbox* hitbox() const { return hitbox_; }

  void _ready() override;
  void _physics_process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::EntityId entity_id_ = 0;
  eng::Vec2 dir_{1, 0};
  eng::Vec2 start_;
  double rate_ = 1.0;
  double life_ = 0.0;
  Hitbox* hitbox_ = nullptr;
};

// Sends a wave from the boss along `dir` (made unit), from its place + its locked aim x 100,
// onto the effect layer at the end of the frame; the wave, or null without a layer.
PunchEffect* send_punch(Boss& boss, eng::Vec2 dir, bool tinted, double speed = 800.0, double rate = 1.0);

// The colour of the pound rings.
eng::Color punch_color();

}  // namespace kel
