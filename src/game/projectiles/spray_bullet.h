// The spray's cloud: one hitbox that lives in the spray's own scene for as long as the
// spray is worn. An attack starts an active phase of `alive_time` (shown, hitbox on, every
// enemy inside hit at once); while active, the hitbox is re-armed at every tick of the
// running tick clock, which an attack does not reset, so every enemy inside takes one more
// hit per tick. Afterwards it idles hidden with its hitbox off while the tick clock runs on.
// A freshly set-up cloud starts in its active phase.
#pragma once

#include <memory>
#include <string>

#include "game/projectiles/strike_node.h"

namespace kel {

class SprayBullet : public StrikeNode {
 public:
  // The cloud reaches this far in front of the nozzle at scale 1.
  static constexpr double kReach = 300.0;
  SprayBullet();

  eng::Vec2 direction;
  double alive_time = 0.0;  // s
  double effect_cd = 0.0;   // s

  double delta_sum() const { return eng::to_seconds(delta_sum_); }
  double effect_sum_time() const { return eng::to_seconds(effect_sum_); }
  bool active() const { return delta_sum() <= alive_time; }

  // May be called again (the same entity is kept).
  void setup(eng::Vec2 dir, double alive, eng::EntityId from, eng::EntityId weapon, const std::string& damage_type,
             double tick, double b_scale, eng::Vec2 offset);
  // Starts an active phase.
  void atk();
  // Ends the active phase once its time is up (called every frame).
  void no_atk();
  void _destroy() override;
  void hit_target(const DamageEvent& event) override;
  void _physics_process(double delta) override;

 private:
  eng::Nanos delta_sum_ = 0;
  eng::Nanos effect_sum_ = 0;
};

std::unique_ptr<SprayBullet> build_spray_bullet();

}  // namespace kel
