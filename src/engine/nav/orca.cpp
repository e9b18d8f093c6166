#include "engine/nav/orca.h"

#include <cmath>

namespace eng::nav {
namespace {

// Below this, two unit directions count as parallel.
constexpr double kParallel = 1e-9;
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
// before the first that could not be (planes.size() when all are). Forced inline: each of
// its two callers then gets a copy made for its own kind of target.
[[gnu::always_inline]] inline size_t solve_planes(std::span<const HalfPlane> planes, double max_speed, Vec2 target,
                                                  bool along_direction, Vec2& result) {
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
  if (scratch.size() < planes.size()) scratch.resize(planes.size());
  HalfPlane* const projected = scratch.data();
  for (size_t i = failed; i < planes.size(); ++i) {
    if (violation(planes[i], result) <= worst) continue;
    const HalfPlane& pi = planes[i];
    size_t count = 0;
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
      projected[count++] = proj;
    }
    const Vec2 kept = result;
    const Vec2 inward{-pi.direction.y, pi.direction.x};
    if (solve_planes({projected, count}, max_speed, inward, true, result) < count) {
      result = kept;  // only rounding gets here: keep the last good answer
    }
    worst = violation(pi, result);
  }
  return result;
}

}  // namespace eng::nav
