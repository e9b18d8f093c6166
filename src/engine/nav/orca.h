// Reciprocal velocity obstacles: each pair of agents that could meet within a time horizon
// gives both of them a half-plane of velocities, placed so that each takes half of the
// change that keeps them apart. An agent then takes the velocity closest to the one it
// wants among those within its maximum speed that every half-plane allows (a small 2-D
// linear program); when no velocity satisfies them all (a crowd pressed together), it
// takes the one whose worst violation is the smallest, so agents still part as fast as
// they can instead of stopping.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace eng::nav {

namespace detail {
// How far (0.1 rad) the way out of the cone's tip is turned aside.
inline const double kTipCos = std::cos(0.1);
inline const double kTipSin = std::sin(0.1);
}  // namespace detail

// Velocities v with (v - point) on the left of direction, cross(direction, v - point) >= 0,
// are allowed. direction is a unit vector.
struct HalfPlane {
  Vec2 point;
  Vec2 direction;
};

struct Mover {
  Vec2 position;
  Vec2 velocity;
  double radius = 0.0;
  uint32_t id = 0;  // only parts two movers at exactly the same place and speed: the lower goes left
};

// What the half-plane of `self` against `other` is made of: the line's direction and
// self's half of the smallest change of their relative velocity that keeps them from
// touching within `time_horizon` seconds, both assumed to keep their velocities (when they
// already overlap, the change that parts them within one step of `step` seconds).
// Seen from `other` (with the same time horizon) both come out exactly negated: every
// operation on the way is symmetric in sign, even the turn at the cone's tip and the tie
// of two movers at one place. So a pair is worked out once and the other side takes
// mirrored(). Takes 1 / time_horizon and 1 / step, worked out once by a caller that makes
// many. Inline, and forced: the avoidance pass makes one for most neighbours of every
// agent, and a call costs a tenth of it (the compiler finds the body too long to inline on
// its own).
struct PairChange {
  Vec2 direction;
  Vec2 half_change;
};

[[gnu::always_inline]] inline PairChange pair_change(const Mover& self, const Mover& other, double inv_h,
                                                     double inv_step) {
  const Vec2 rel_pos = other.position - self.position;
  const Vec2 rel_vel = self.velocity - other.velocity;
  const double dist_sq = rel_pos.length_squared();
  const double r = self.radius + other.radius;
  const double r_sq = r * r;
  PairChange c;
  Vec2 u;  // the smallest change of the relative velocity that leaves the obstacle
  if (dist_sq > r_sq) {
    // From the centre of the cone's rounded tip (the disc the other sweeps in time_horizon).
    const Vec2 w = rel_vel - rel_pos * inv_h;
    const double w_len_sq = w.length_squared();
    const double along = w.dot(rel_pos);
    if (along < 0.0 && along * along > r_sq * w_len_sq) {
      // Nearest the rounded tip: closing in along the line between them. Straight along
      // it the way out would only be to slow down, and two agents meeting exactly head-on
      // (or a ring closing on its centre) would creep towards each other for ever; the
      // way out is turned a little, the same way round for both, so each also steps
      // aside to its own side and they pass. Turning both keeps the change reciprocal.
      const double w_len = std::sqrt(w_len_sq);
      using detail::kTipCos, detail::kTipSin;
      const Vec2 unit_w = Vec2{w.x * kTipCos - w.y * kTipSin, w.x * kTipSin + w.y * kTipCos} / w_len;
      c.direction = {unit_w.y, -unit_w.x};
      u = unit_w * (r * inv_h - w_len);
    } else {
      // Nearest one of the cone's legs.
      const double leg = std::sqrt(dist_sq - r_sq);
      if (rel_pos.cross(w) > 0.0) {
        c.direction = Vec2{rel_pos.x * leg - rel_pos.y * r, rel_pos.x * r + rel_pos.y * leg} / dist_sq;
      } else {
        c.direction = -Vec2{rel_pos.x * leg + rel_pos.y * r, -rel_pos.x * r + rel_pos.y * leg} / dist_sq;
      }
      u = c.direction * rel_vel.dot(c.direction) - rel_vel;
    }
  } else {
    // Already touching: part within this step.
    const Vec2 w = rel_vel - rel_pos * inv_step;
    const double w_len = w.length();
    Vec2 unit_w;
    if (w_len > 1e-12) {
      unit_w = w / w_len;
    } else {
      unit_w = self.id < other.id ? Vec2{-1.0, 0.0} : Vec2{1.0, 0.0};
    }
    c.direction = {unit_w.y, -unit_w.x};
    u = unit_w * (r * inv_step - w_len);
  }
  c.half_change = u * 0.5;  // half of the change: the other takes the rest
  return c;
}

// The half-plane that `self` keeps to so as not to touch `other` (see pair_change).
[[gnu::always_inline]] inline HalfPlane reciprocal_half_plane(const Mover& self, const Mover& other,
                                                              double time_horizon, double step) {
  const PairChange c = pair_change(self, other, 1.0 / time_horizon, 1.0 / step);
  return {self.velocity + c.half_change, c.direction};
}

// The half-plane of `other` against `self`, from pair_change(self, other, ...): the same to
// the bit as reciprocal_half_plane(other, self, ...) with the same time horizon and step.
inline HalfPlane mirrored(const PairChange& c, Vec2 other_velocity) {
  return {other_velocity + -c.half_change, -c.direction};
}

// The velocity nearest to `preferred`, no faster than max_speed, that every plane allows;
// when the planes leave nothing, the one that violates the worst of them least.
// `scratch` is working room kept by the caller, so a warm caller allocates nothing.
Vec2 solve_velocity(std::span<const HalfPlane> planes, double max_speed, Vec2 preferred,
                    std::vector<HalfPlane>& scratch);

}  // namespace eng::nav
