// One of the two flame jets that boss 3101 carries on a spinning bone: while it emits it
// hurts whoever stands in it in the boss's name (body kind, the boss's "melee_damage" with
// its damage rate, times its factor). Boss 31012 keeps the jets harmless.
#pragma once

#include "engine/core/canvas_item.h"

namespace kel {

class FighterBase;
class Hitbox;

class SprayFlame : public eng::Node2D {
 public:
  static constexpr double kLength = 260.0;
  explicit SprayFlame(std::string name);

  void setup(FighterBase* actor, double damage_const_rate = 1.0);
  void set_emitting(bool on);
  bool emitting() const { return emitting_; }
  // For good: the jet still shows but never hurts.
  void disable_hitbox();
  void disable_particles_collision() { particles_collide_ = false; }
  Hitbox* hitbox() const { return hitbox_; }

  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  Hitbox* hitbox_ = nullptr;
  bool emitting_ = false;
  bool harmless_ = false;
  bool particles_collide_ = true;
  double time_ = 0.0;
};

}  // namespace kel
