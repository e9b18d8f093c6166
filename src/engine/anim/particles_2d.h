// A CPU particle emitter drawing small circles. `amount` particles live `lifetime`
// seconds each; a cycle of `lifetime` spreads their births evenly (explosiveness 1 bursts
// them all at once). Switching `emitting` off stops new births and lets the living ones
// finish; a one-shot emitter runs one cycle, then switches itself off and emits
// `finished` once its last particle is gone. Particles live in world space unless
// local_coords is set, so a moving emitter leaves a trail.
//
// Collision: when enabled and a collider test is given, a particle that reaches a point
// the test reports solid disappears. The game switches collision off at run time.
// Randomness comes from the emitter's own seeded generator, so runs repeat.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/rng.h"

namespace eng {

class Particles2D : public Node2D {
 public:
  explicit Particles2D(std::string name = {});

  bool emitting() const { return emitting_; }
  // Switching on starts a new cycle.
  void set_emitting(bool on);
  int amount() const { return amount_; }
  void set_amount(int n);
  double lifetime() const { return lifetime_; }
  void set_lifetime(double s) { lifetime_ = s > 0 ? s : 0.01; }
  bool one_shot() const { return one_shot_; }
  void set_one_shot(bool b) { one_shot_ = b; }
  double explosiveness() const { return explosiveness_; }
  void set_explosiveness(double e) { explosiveness_ = clamp(e, 0.0, 1.0); }
  double speed_scale() const { return speed_scale_; }
  void set_speed_scale(double s) { speed_scale_ = s < 0 ? 0 : s; }
  bool local_coords() const { return local_coords_; }
  void set_local_coords(bool b) { local_coords_ = b; }

  // Launch: along `direction` (turned with the node) within ±spread degrees.
  Vec2 direction() const { return direction_; }
  void set_direction(Vec2 d) { direction_ = d.is_zero_approx() ? Vec2{1, 0} : d.normalized(); }
  double spread() const { return spread_; }
  void set_spread(double degrees) { spread_ = degrees; }
  double initial_velocity_min() const { return velocity_min_; }
  double initial_velocity_max() const { return velocity_max_; }
  void set_initial_velocity(double min, double max) {
    velocity_min_ = min;
    velocity_max_ = max;
  }
  // Half size of the emission rectangle around the node; zero emits from a point.
  Vec2 emission_extents() const { return extents_; }
  void set_emission_extents(Vec2 e) { extents_ = e; }

  // Motion: gravity in px/s², damping in px/s² against the motion.
  Vec2 gravity() const { return gravity_; }
  void set_gravity(Vec2 g) { gravity_ = g; }
  double damping() const { return damping_; }
  void set_damping(double d) { damping_ = d < 0 ? 0 : d; }

  // Look: radius times a random scale in [min, max]; colour over the life from the ramp
  // (evenly spaced stops) or the plain colour.
  double radius() const { return radius_; }
  void set_radius(double r) { radius_ = r; }
  void set_scale_range(double min, double max) {
    scale_min_ = min;
    scale_max_ = max;
  }
  Color color() const { return color_; }
  void set_color(Color c) { color_ = c; }
  void set_color_ramp(std::vector<Color> stops) { ramp_ = std::move(stops); }

  bool collision_enabled() const { return collision_; }
  void set_collision_enabled(bool on) { collision_ = on; }
  // Tells whether a world point is solid.
  void set_collider(std::function<bool(Vec2)> test) { collider_ = std::move(test); }

  void set_seed(uint64_t seed) { rng_.set_seed(seed); }
  // Kills every particle and starts a new cycle (emitting on).
  void restart();
  // Advances by delta seconds, as a frame does.
  void advance(double delta);

  int particle_count() const;
  struct Particle {
    Vec2 position;  // world space, or the node's space with local_coords
    Vec2 velocity;
    double age = 0;
    double life = 1;
    double radius = 4;
    bool alive = false;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  Color color_at(double life_fraction) const;

  Signal<> finished;

  void _process(double delta) override;
  void _draw(Canvas& canvas) override;

 private:
  void spawn(Particle& p);

  std::vector<Particle> particles_;
  Rng rng_{0x5EED5EEDull};
  std::vector<Color> ramp_;
  std::function<bool(Vec2)> collider_;
  Vec2 direction_{1, 0};
  Vec2 extents_;
  Vec2 gravity_{0, 98};
  Color color_ = colors::white;
  Nanos cycle_ = 0;  // time into the current emission cycle
  double lifetime_ = 1.0;
  double explosiveness_ = 0.0;
  double speed_scale_ = 1.0;
  double spread_ = 45.0;
  double velocity_min_ = 0.0;
  double velocity_max_ = 0.0;
  double damping_ = 0.0;
  double radius_ = 4.0;
  double scale_min_ = 1.0;
  double scale_max_ = 1.0;
  int amount_ = 8;
  bool emitting_ = true;
  bool one_shot_ = false;
  bool cycle_done_ = false;  // one-shot: this cycle's births are over
  bool local_coords_ = false;
  bool collision_ = false;
};

}  // namespace eng
