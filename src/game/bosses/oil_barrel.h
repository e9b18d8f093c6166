// The oil barrel that bosses 3101 and 31012 call into the corners of the room. It is a
// solid body (on the wall layer, so a charging boss runs into it; its name holds "barrel",
// which the charge tells from a wall) that explodes when the boss sets it off: its blast
// hurts in the boss's name, and when asked it fans sparks over the quarter turn that faces
// into the room, each as far as the room centre. An explosion happens once: setting off a
// barrel that is already exploding changes nothing (no second blast, no second sparks, one
// `destroyed`).
#pragma once

#include "engine/anim/animation_player.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/physics/physics_body_2d.h"

namespace kel {

class FighterBase;
class Hitbox;

class OilBarrel : public eng::StaticBody2D {
 public:
  static constexpr const char* kScene = "entities/items/barrel";
  static constexpr const char* kScene2 = "entities/items/barrel2";
  static constexpr double kRadius = 48.0;
  static constexpr double kExplosion = 0.6;  // s of the "explosion" animation
  static constexpr double kSparkDelayMs = 300.0;

  // `second`: the sewage boss's barrel (the same behaviour, another look).
  explicit OilBarrel(bool second = false);

  eng::Signal<OilBarrel*> destroyed;

  eng::Vec2 dirs[2] = {{0, 1}, {1, 0}};
  eng::NodeRef<FighterBase> actor;
  double damage_const_rate = 1.0;
  bool diffusion_spark = false;
  int diffusion_count = 5;

  void explosion();
  bool exploding() const { return exploding_; }
  // The spark directions for the count and corner (unit vectors).
  std::vector<eng::Vec2> spark_directions(eng::Vec2 centre) const;
  void fire_sparkles();
  Hitbox* hitbox() const { return hitbox_; }

  void _ready() override;
  void _draw(eng::Canvas& c) override;

 private:
  bool second_ = false;
  bool exploding_ = false;
  Hitbox* hitbox_ = nullptr;
  eng::CollisionShape2D* body_ = nullptr;
  eng::AnimationPlayer* player_ = nullptr;
};

}  // namespace kel
