#include "engine/nav/orca.h"

#include <cmath>

namespace eng::nav {
namespace {

// Below this, two unit directions count as parallel.
constexpr double kParallel = 1e-9;
// How far (0.1 rad) the way out of the cone's tip is turned aside.
const double kTipCos = std::cos(0.1);
const double kTipSin = std::sin(0.1);

double violation(const HalfPlane& p, Vec2 v) { return p.direction.cross(p.point - v); }

// The best velocity on the line of plane k that the speed circle and planes [0, k) allow:
// nearest to `target`, or, with along_direction, furthest in the direction `target`.
// false when nothing of the line is left; `result` is then untouched.
bool solve_on_line(std::span<const HalfPlane> planes, size_t k, double max_speed, Vec2 target, bool along_direction,
                   Vec2& result) {
  const HalfPlane& line = planes[k];
  const double dot = line.point.dot(line.direction);
  const double disc = dot * dot + max_speed * max_speed - line.point.length_squared();
  if (disc < 0.0) return false;  // the speed circle misses the line
  const double root = std::sqrt(disc);
  double t_left = -dot - root;
  double t_right = -dot + root;
  for (size_t i = 0; i < k; ++i) {
    const HalfPlane& other = planes[i];
    const double denom = line.direction.cross(other.direction);
    const double numer = other.direction.cross(line.point - other.point);
    if (std::abs(denom) <= kParallel) {
      if (numer < 0.0) return false;  // parallel, and the whole line is outside the other plane
      continue;
    }
    const double t = numer / denom;
    if (denom > 0.0) {
      t_right = std::min(t_right, t);
    } else {
      t_left = std::max(t_left, t);
    }
    if (t_left > t_right) return false;
  }
  double t;
  if (along_direction) {
    t = target.dot(line.direction) > 0.0 ? t_right : t_left;
  } else {
    t = clamp(line.direction.dot(target - line.point), t_left, t_right);
  }
  result = line.point + line.direction * t;
  return true;
}

// Incremental 2-D linear program: planes are added one by one and the optimum moves onto
// a plane's line only when the plane cuts it off. Returns the number of planes satisfied
// before the first that could not be (planes.size() when all are).
size_t solve_planes(std::span<const HalfPlane> planes, double max_speed, Vec2 target, bool along_direction,
                    Vec2& result) {
  if (along_direction) {
    result = target * max_speed;
  } else {
    result = target.limit_length(max_speed);
  }
  for (size_t i = 0; i < planes.size(); ++i) {
    if (violation(planes[i], result) <= 0.0) continue;
    Vec2 kept = result;
    if (!solve_on_line(planes, i, max_speed, target, along_direction, result)) {
      result = kept;
      return i;
    }
  }
  return planes.size();
}

}  // namespace

HalfPlane reciprocal_half_plane(const Mover& self, const Mover& other, double time_horizon, double step) {
  const Vec2 rel_pos = other.position - self.position;
  const Vec2 rel_vel = self.velocity - other.velocity;
  const double dist_sq = rel_pos.length_squared();
  const double r = self.radius + other.radius;
  const double r_sq = r * r;
  HalfPlane plane;
  Vec2 u;  // the smallest change of the relative velocity that leaves the obstacle
  if (dist_sq > r_sq) {
    const double inv_h = 1.0 / time_horizon;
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
      const Vec2 unit_w = Vec2{w.x * kTipCos - w.y * kTipSin, w.x * kTipSin + w.y * kTipCos} / w_len;
      plane.direction = {unit_w.y, -unit_w.x};
      u = unit_w * (r * inv_h - w_len);
    } else {
      // Nearest one of the cone's legs.
      const double leg = std::sqrt(dist_sq - r_sq);
      if (rel_pos.cross(w) > 0.0) {
        plane.direction = Vec2{rel_pos.x * leg - rel_pos.y * r, rel_pos.x * r + rel_pos.y * leg} / dist_sq;
      } else {
        plane.direction = -Vec2{rel_pos.x * leg + rel_pos.y * r, -rel_pos.x * r + rel_pos.y * leg} / dist_sq;
      }
      u = plane.direction * rel_vel.dot(plane.direction) - rel_vel;
    }
  } else {
    // Already touching: part within this step.
    const double inv_step = 1.0 / step;
    const Vec2 w = rel_vel - rel_pos * inv_step;
    const double w_len = w.length();
    Vec2 unit_w;
    if (w_len > 1e-12) {
      unit_w = w / w_len;
    } else {
      unit_w = self.id < other.id ? Vec2{-1.0, 0.0} : Vec2{1.0, 0.0};
    }
    plane.direction = {unit_w.y, -unit_w.x};
    u = unit_w * (r * inv_step - w_len);
  }
  plane.point = self.velocity + u * 0.5;  // half of the change: the other takes the rest
  return plane;
}

Vec2 solve_velocity(std::span<const HalfPlane> planes, double max_speed, Vec2 preferred,
                    std::vector<HalfPlane>& scratch) {
  Vec2 result;
  const size_t failed = solve_planes(planes, max_speed, preferred, false, result);
  if (failed == planes.size()) return result;

  // Infeasible: minimise the largest violation. For each plane that the current answer
  // violates more than that, search along the directions that do not worsen any earlier
  // plane beyond the violation of this one (each earlier plane projected onto this one's
  // frame), moving as far into this plane as they allow.
  double worst = 0.0;
  for (size_t i = failed; i < planes.size(); ++i) {
    if (violation(planes[i], result) <= worst) continue;
    const HalfPlane& pi = planes[i];
    scratch.clear();
    for (size_t j = 0; j < i; ++j) {
      const HalfPlane& pj = planes[j];
      HalfPlane proj;
      const double det = pi.direction.cross(pj.direction);
      if (std::abs(det) <= kParallel) {
        if (pi.direction.dot(pj.direction) > 0.0) continue;  // the same way: no new limit
        proj.point = (pi.point + pj.point) * 0.5;
      } else {
        proj.point = pi.point + pi.direction * (pj.direction.cross(pi.point - pj.point) / det);
      }
      proj.direction = (pj.direction - pi.direction).normalized();
      scratch.push_back(proj);
    }
    const Vec2 kept = result;
    const Vec2 inward{-pi.direction.y, pi.direction.x};
    if (solve_planes(scratch, max_speed, inward, true, result) < scratch.size()) {
      result = kept;  // only rounding gets here: keep the last good answer
    }
    worst = violation(pi, result);
  }
  return result;
}

}  // namespace eng::nav
