/*
 * Runs a fixed pool of particles through birth, motion and death, and draws the living ones. Each
 * step, advance() ages and moves the pool first and then spawns the particles whose birth time
 * falls within it, so a newborn keeps its start point until the next step. A particle's index
 * fixes its birth time in the cycle, so particles_ must hold amount_ entries.
 */
#include "engine/anim/particles_2d.h"

#include <cmath>

#include "engine/render/canvas.h"

namespace eng {

Particles2D::Particles2D(std::string name) : Node2D(std::move(name)) { particles_.resize(amount_); }

void Particles2D::set_amount(int n) {
  amount_ = n < 1 ? 1 : n;
  particles_.resize(amount_);
}

void Particles2D::set_emitting(bool on) {
  // Switching on while already on leaves the running cycle alone; living particles stay, unlike
  // after restart().
  if (on && !emitting_) {
    cycle_ = 0;
    cycle_done_ = false;
  }
  emitting_ = on;
}

void Particles2D::restart() {
  for (auto& p : particles_) p.alive = false;
  cycle_ = 0;
  cycle_done_ = false;
  emitting_ = true;
}

int Particles2D::particle_count() const {
  int n = 0;
  for (auto& p : particles_) n += p.alive ? 1 : 0;
  return n;
}

Color Particles2D::color_at(double f) const {
  if (ramp_.empty()) return color_;
  if (ramp_.size() == 1) return ramp_.front();
  // With 3 stops and f 0.75, x is 1.5, halfway between stops 1 and 2. At f 1 the cap on i keeps
  // ramp_[i + 1] inside the list.
  double x = clamp(f, 0.0, 1.0) * static_cast<double>(ramp_.size() - 1);
  size_t i = std::min(static_cast<size_t>(x), ramp_.size() - 2);
  return ramp_[i].lerp(ramp_[i + 1], static_cast<float>(x - static_cast<double>(i)));
}

void Particles2D::spawn(Particle& p) {
  Vec2 jitter{rng_.randf_range(-extents_.x, extents_.x), rng_.randf_range(-extents_.y, extents_.y)};
  double angle = direction_.angle() + deg_to_rad(rng_.randf_range(-spread_, spread_));
  double speed = rng_.randf_range(velocity_min_, velocity_max_);
  Vec2 dir = Vec2::from_angle(angle);
  if (local_coords_) {
    p.position = jitter;
    p.velocity = dir * speed;
  } else {
    Transform2D g = get_global_transform();
    p.position = g.xform(jitter);
    // Normalizing drops the node's scale, so the speed stays as drawn.
    p.velocity = g.basis_xform(dir).normalized() * speed;
  }
  p.radius = radius_ * rng_.randf_range(scale_min_, scale_max_);
  p.life = lifetime_;
  p.age = 0;
  p.alive = true;
}

void Particles2D::advance(double delta) {
  const Nanos step = to_nanos(delta * speed_scale_);
  const double dt = to_seconds(step);
  for (auto& p : particles_) {
    if (!p.alive) continue;
    p.age += dt;
    if (p.age >= p.life) {
      p.alive = false;
      continue;
    }
    p.velocity += gravity_ * dt;
    if (damping_ > 0) {
      double s = std::max(0.0, p.velocity.length() - damping_ * dt);
      p.velocity = p.velocity.normalized() * s;
    }
    p.position += p.velocity * dt;
    if (collision_ && collider_ && collider_(local_coords_ ? to_global(p.position) : p.position)) p.alive = false;
  }

  if (emitting_ && !cycle_done_) {
    const Nanos cycle_len = to_nanos(lifetime_);
    const Nanos spread = static_cast<Nanos>(static_cast<double>(cycle_len) * (1.0 - explosiveness_));
    // Eight particles, a 1 s lifetime and explosiveness 0 give births 125 ms apart, from 0 to 875
    // ms; explosiveness 1 makes spread 0, so all fall at 0.
    auto birth = [&](int i) { return spread * i / amount_; };
    Nanos from = cycle_;
    Nanos to = cycle_ + step;
    // Births fall in [from, to); a frame may close one cycle and open the next.
    for (int guard = 0; guard < 4; ++guard) {
      Nanos end = std::min(to, cycle_len);
      for (int i = 0; i < amount_; ++i) {
        Nanos b = birth(i);
        if (b >= from && b < end) spawn(particles_[i]);
      }
      if (to < cycle_len) {
        cycle_ = to;
        break;
      }
      if (one_shot_) {
        cycle_ = cycle_len;
        cycle_done_ = true;
        break;
      }
      // Time past the end goes to the next cycle: at 0.9 s of a 1 s cycle, a 0.2 s step leaves 0.1
      // s.
      to -= cycle_len;
      from = 0;
      cycle_ = to;
      if (to == 0) break;
    }
  }

  if (one_shot_ && cycle_done_ && emitting_ && particle_count() == 0) {
    // Cleared before the signal, so a handler that calls restart() keeps its new cycle.
    emitting_ = false;
    finished.emit();
  }
}

void Particles2D::_process(double delta) { advance(delta); }

void Particles2D::_draw(Canvas& canvas) {
  for (auto& p : particles_) {
    if (!p.alive) continue;
    Vec2 at = local_coords_ ? p.position : to_local(p.position);
    canvas.draw_circle(at, p.radius, color_at(p.age / p.life), 8);
  }
}

}  // namespace eng
