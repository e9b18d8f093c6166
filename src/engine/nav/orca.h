// Reciprocal velocity obstacles: each pair of agents that could meet within a time horizon
// gives both of them a half-plane of velocities, placed so that each takes half of the
// change that keeps them apart. An agent then takes the velocity closest to the one it
// wants among those within its maximum speed that every half-plane allows (a small 2-D
// linear program); when no velocity satisfies them all (a crowd pressed together), it
// takes the one whose worst violation is the smallest, so agents still part as fast as
// they can instead of stopping.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace eng::nav {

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

// The half-plane that `self` keeps to so as not to touch `other` within `time_horizon`
// seconds, both assumed to keep their velocities. When they already overlap it asks for
// the velocity that parts them within one step of `step` seconds.
HalfPlane reciprocal_half_plane(const Mover& self, const Mover& other, double time_horizon, double step);

// The velocity nearest to `preferred`, no faster than max_speed, that every plane allows;
// when the planes leave nothing, the one that violates the worst of them least.
// `scratch` is working room kept by the caller, so a warm caller allocates nothing.
Vec2 solve_velocity(std::span<const HalfPlane> planes, double max_speed, Vec2 preferred,
                    std::vector<HalfPlane>& scratch);

}  // namespace eng::nav
